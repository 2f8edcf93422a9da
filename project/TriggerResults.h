// The results a first-kind trigger writes its passive field by, as the
// designer offers them per operation and value type; the runtime also
// takes "最大值" and "最小值" under "添加" and "更改".
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

// The offered results of an operation ("添加", "更改", "删除") for a value
// type ("数值类型字段", "文本类型字段", "日期类型字段"); empty for others.
void GetFirstTriggerResults(const CString& operation, const CString& valueType, CStringArray& results);
// The runtime can write the result: offered, or a maximum or minimum.
BOOL IsFirstTriggerResultAccepted(const CString& operation, const CString& valueType, const CString& result);
