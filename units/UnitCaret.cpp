// The caret: offsets to pixels and back, the caret line and the form view
// kept in sight.
#include "units/Unit.h"

POSITION CUnit::HitTestLineByX(CDC*, POSITION, int, int, POSITION) { return nullptr; }
int CUnit::GetLineEndX(CDC*, POSITION, POSITION, int) { return 0; }
int CUnit::PlaceCaretAtPoint(CDC*, POINT) { return 0; }
int CUnit::PlaceCaretAtLineStart(CDC*) { return 1; }
int CUnit::PlaceCaretAtLineEnd(CDC*) { return 1; }
int CUnit::MoveCaretHome(CDC*) { return 0; }
int CUnit::MoveCaretToLineEnd(CDC*) { return 0; }
void CUnit::ResetTextPosition() {}
CPoint CUnit::ScrollViewToPoint(CDC*, POINT*) { return CPoint(0, 0); }
