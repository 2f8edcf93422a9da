// What unit printing reads of the program's options: whether unit
// backgrounds print (PrintUnitBk) and whether the program runs embedded,
// where text fills are left out. The program installs the source.
#pragma once

#include <functional>

struct UnitPrintOptions {
    int printUnitBackground = 1;
    int embedded = 0;
};

void SetUnitPrintOptionsSource(std::function<UnitPrintOptions()> source);
// The defaults until a source is installed.
UnitPrintOptions GetUnitPrintOptions();
