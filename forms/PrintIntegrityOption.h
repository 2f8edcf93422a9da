// Whether a template form of a combined form that does not fit the rest of
// a page moves whole to the next page (the PrintIntegrity option). The
// program installs the source; without one the form is split.
#pragma once

#include <functional>

void SetPrintIntegritySource(std::function<int()> source);
int GetPrintIntegrity();
