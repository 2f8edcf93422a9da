// The record-hint settings of a unit as the conditions of the record-hint
// popup read them: two column lists, each with the names the columns stand
// for in the hint's source.
#pragma once

#include "platform/core/StringArray.h"

#include <vector>

struct RecordHintSettings {
    std::vector<int> firstColumns;
    CStringArray firstNames;
    std::vector<int> secondColumns;
    CStringArray secondNames;
};
