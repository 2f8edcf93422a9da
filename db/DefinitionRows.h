// The rows of the definition lists: relations, predefined queries and the two
// kinds of data trigger, each a run of texts in a fixed column order. A flat
// list holds its rows one after another.
#pragma once

#include "platform/core/String.h"

namespace RelationRow {
enum : int {
    Name = 0,
    MainTable = 1,
    MainKeys = 2,
    ForeignTable = 3,
    ForeignKeys = 4,
    Correspondence = 5,
    CascadeDelete = 6,
    CascadeUpdate = 7,
    Width = 8,
};
}

namespace QueryRow {
enum : int {
    Name = 0,
    Condition = 1,
    Order = 2,
    Frame = 3,
    CustomCondition = 4,
    Position = 5,
    Icon = 6,
    Tip = 7,
    Width = 8,
};
}

namespace FirstTriggerRow {
enum : int {
    Name = 0,
    Type = 1,
    ActiveTable = 2,
    PassiveTable = 3,
    FieldKind = 4,
    ActiveValue = 5,
    PassiveField = 6,
    Result = 7,
    AutoAdd = 8,
    Protect = 9,
    AlarmCondition = 10,
    AlarmText = 11,
    Width = 12,
};
}

namespace SecondTriggerRow {
enum : int {
    Name = 0,
    Type = 1,
    ActiveTable = 2,
    ActiveCondition = 3,
    ActiveText = 4,
    ActiveSet = 5,
    ActiveMustHold = 6,
    ActiveWhen = 7,
    PassiveTable = 8,
    PassiveCondition = 9,
    PassiveText = 10,
    PassiveSet = 11,
    PassiveMustHold = 12,
    PassiveWhen = 13,
    Protect = 14,
    Priority = 15,
    IndirectOff = 16,
    Width = 17,
};
}

// The yes/no column values and the one-to-many correspondence (GBK).
inline const CString& DefinitionYes()
{
    static const CString s = CString::FromUtf8("是");
    return s;
}
inline const CString& DefinitionNo()
{
    static const CString s = CString::FromUtf8("否");
    return s;
}
inline const CString& OneToManyText()
{
    static const CString s = CString::FromUtf8("一对多");
    return s;
}
