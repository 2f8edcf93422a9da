/*
 * Keeps one replaceable callback in a function-local static and calls it afresh on each read,
 * caching nothing.
 */
#include "units/PrintOptions.h"

namespace {

std::function<UnitPrintOptions()>& Source()
{
    static std::function<UnitPrintOptions()> source;
    return source;
}

} // namespace

void SetUnitPrintOptionsSource(std::function<UnitPrintOptions()> source) { Source() = std::move(source); }

UnitPrintOptions GetUnitPrintOptions() { return Source() ? Source()() : UnitPrintOptions(); }
