// What the document asks of the condition grid of the query dialogs: the
// SQL of a value list with every row reference "[n]" replaced by that row's
// value. The query dialogs implement it.
#pragma once

#include "platform/core/String.h"

class IConditionGrid {
public:
    virtual ~IConditionGrid() = default;
    virtual CString SubstituteRowValues(const CString& sql) = 0;
};
