// The bundled example: a small sales project (商品, 订单 and 订单明细 with
// their relations, a form for each table and first-kind triggers that keep
// the stock count of 商品 as order lines come and go; an order line takes
// the price of its goods; an event deletes the order lines a typed condition
// selects) and its database with a few records, made through
// the system's own document and database code.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <vector>

// The example project's file name inside its folder.
CString ExampleProjectName();

// Writes the project and builds its database in `folder` (made when
// missing; an existing example there is replaced). FALSE with the reasons
// in `messages`. Needs the window system: the forms are laid out in a view.
BOOL MakeExampleProject(const CString& folder, CStringArray& messages);

// A further field a table's form defines after its own (kind as in the
// project's field kinds).
struct ExampleExtraField {
    const char* table;
    const char* name;
    int kind;
    // Values offered, apart by '|'; a field with them takes no other text.
    const char* choices = nullptr;
};
// An event on the order lines: its name, kind (添加事件, 更改事件, 删除事件)
// and mode (允许更改, 浏览更改, 条件更改, 浏览删除, 条件删除, ...).
struct ExampleEvent {
    const char* name;
    const char* kind;
    const char* mode;
    // Non-zero: a saved record is printed at once.
    int printFlag = 0;
};
// A further table of its own: its fields (kinds as above, the key marked)
// and the INSERT statements of its records.
struct ExampleTableField {
    const char* name;
    int kind;
    bool key = false;
};
struct ExampleExtraTable {
    const char* name;
    std::vector<ExampleTableField> fields;
    std::vector<const char*> records;
};
// The same with further fields, events and tables, for a variant of the example.
BOOL MakeExampleProject(const CString& folder, CStringArray& messages, const ExampleExtraField* extra, int count,
                        const ExampleEvent* extraEvents = nullptr, int eventCount = 0,
                        const ExampleExtraTable* extraTables = nullptr, int tableCount = 0);
