/*
 * Keeps one finder function for the whole program and asks it for the active document.
 */
#include "units/UnitHostDocument.h"

namespace {

IUnitHostDocument::ActiveDocumentFinder g_findActive = nullptr;

} // namespace

void IUnitHostDocument::SetActiveDocumentFinder(ActiveDocumentFinder finder) { g_findActive = finder; }

IUnitHostDocument* IUnitHostDocument::GetActive() { return g_findActive ? g_findActive() : nullptr; }
