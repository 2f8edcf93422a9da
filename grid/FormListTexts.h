// The named document texts of a form list and the slot D1..D24 each is kept
// in. The Tables file stores the slots by position and item kind (D1-D8 and
// D13 for statistics, D9-D12 for events, D17 and D19 for views over a connect
// string and D17 for statistics over one, D14-D16, D18 and D20-D24 for every
// kind), so a name takes a slot its item kind stores, and no slot serves two
// names of one kind.
#pragma once

enum class FormText : int {
    // Every kind.
    ItemTip = 14,
    RecordRule = 15,     // tables: the record validation rule
    RecordRuleText = 16, // tables: its message
    // Statistics.
    StatTable = 1,
    StatCondition = 2,
    StatGrouping = 3,
    StatOrder = 4,
    CustomCondition = 5,
    HeaderCondition = 6,
    OverallCondition = 7,
    ClassCondition = 8,
    OverallGrouping = 13,
    ClassGrouping = 18,
    ClassOrder = 20,
    // Views of kind word 0x1300 and statistics over a connect string.
    ConnectString = 17,
    FilterCondition = 19,
    // Events.
    EventTable = 9,
    EventType = 10,
    EventSubtype = 11,
    ExecPrompt = 12,
};
