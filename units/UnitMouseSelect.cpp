// Mouse selection of a unit's text and its highlight.
#include "units/Unit.h"

void CUnit::OnButtonDown(CDC*, UINT, POINT) {}
void CUnit::OnMouseMove(CDC*, POINT) {}
void CUnit::OnButtonUp(CDC*) {}
int CUnit::IsSelectionEmpty() const { return 1; }
int CUnit::SelectAll() { return FALSE; }
int CUnit::SelectAllAndCut(CDC*, int) { return FALSE; }
RunFormat* CUnit::GetSelectionStartRun() { return nullptr; }
void CUnit::InvertSelection(CDC*) {}
void CUnit::MarkSelectedLines(int) {}
void CUnit::SetSelectedFlagRange(int, POSITION, POSITION, int) {}
