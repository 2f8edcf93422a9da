/*
 * Keeps one replaceable callback and asks it anew at each read, answering 0 while none is set.
 */
#include "forms/PrintIntegrityOption.h"

namespace {

std::function<int()>& PrintIntegritySource()
{
    static std::function<int()> source;
    return source;
}

} // namespace

void SetPrintIntegritySource(std::function<int()> source) { PrintIntegritySource() = std::move(source); }

int GetPrintIntegrity() { return PrintIntegritySource() ? PrintIntegritySource()() : 0; }
