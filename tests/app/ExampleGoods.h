// The example project with many goods, for printing over several pages:
// records 4 to `last` of 商品 are named N04, N05, ...
#pragma once

#include "examples/ExampleProject.h"
#include "db/ProjectDatabase.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/dao/DaoDatabase.h"

#include <string>

inline std::string ExampleGoodsName(int record) { return (record < 10 ? "N0" : "N") + std::to_string(record); }

// The project's path in `folder`; empty when it could not be made.
inline CString MakeExampleWithGoods(const CString& folder, int last)
{
    CStringArray messages;
    if (!MakeExampleProject(folder, messages))
        return CString();
    const CString project = folder + "/" + ExampleProjectName();
    CDaoDatabase db;
    db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
    for (int i = 4; i <= last; ++i)
        db.Execute(CString::FromUtf8("INSERT INTO [商品] VALUES (" + std::to_string(i) + ", '" +
                                     ExampleGoodsName(i) + "', 1, 1)"));
    db.Close();
    return project;
}
