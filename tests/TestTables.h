// A table of a test database made in one call: its fields by name (UTF-8),
// DAO type and size.
#pragma once

#include "platform/core/String.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"

#include <initializer_list>

struct TestField {
    const char* name;
    short type;
    LONG size;
};

inline void MakeTestTable(CDaoDatabase& db, const char* name, std::initializer_list<TestField> fields)
{
    CDaoTableDef td(&db);
    td.Create(CString::FromUtf8(name));
    for (const TestField& f : fields)
        td.CreateField(CString::FromUtf8(f.name), f.type, f.size);
    td.Append();
}
