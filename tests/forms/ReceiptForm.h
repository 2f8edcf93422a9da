// A regular form of the stock database's receipts (入库): its 单号, 商品号,
// 数量 and 名称, bound and opened on the project database.
#pragma once

#include "db/ProjectDatabase.h"
#include "forms/RegularForm.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/FieldType.h"

#include <gtest/gtest.h>

// Builds the form on a document of tables while its records come from the database passed in.
// Bindings, formats and slots are laid down before the columns and the query, because
// BuildFromWhere takes only a filter and must find the fields on the form.
inline CRegularForm* OpenReceiptForm(TestDocument& d, CProjectDatabase* database, int rows = 5, short right = 0)
{
    auto* form = AddRegularForm<CRegularForm>(d, rows, 4);
    form->SetProjectDatabase(database);
    form->SetUserRight(right);
    form->ResetRecordState(1);
    form->ClearFieldBindings();
    const struct {
        const char* name;
        int kind;
    } columns[] = {{"入库.单号", kFieldLong}, {"入库.商品号", kFieldLong}, {"入库.数量", kFieldLong}, {"入库.名称", kFieldText}};
    int c = 0;
    for (const auto& col : columns) {
        // The c++ gives the four fields columns 0 to 3 in the order listed; only the text field
        // gets a length, 50.
        form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
        form->AddColumnFormat(CString(), 0, col.kind);
    }
    form->NoteFieldSlots();
    form->InitColumnStates();
    form->CreateColumnUnits(nullptr);
    CStringArray tables;
    const CString sql = form->BuildFromWhere(CString(), tables);
    int failed = 0;
    // A failed open is only recorded here, and the form is still returned.
    EXPECT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
    return form;
}
