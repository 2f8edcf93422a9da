// Regular forms for the tests: one built in a test document, cells given
// text, and a form's own serialization (what copying it puts on the clipboard).
#pragma once

#include "forms/RegularForm.h"
#include "forms/FormClasses.h"
#include "grid/FormPrintState.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/grid/TablesFileSupport.h"
#include "units/FieldType.h"

#include <initializer_list>
#include <string>

// A form column bound to a field: "table.field", field kind, format text.
struct BoundColumn {
    const char* name;
    int kind;
    const char* format = "";
};

// rows visible rows of columns columns (60 x 30) after the current form.
template <class Form = CRegularForm, class Document = TestDocument>
Form* AddRegularForm(Document& d, int rows, int columns)
{
    InstallFormClasses();
    auto* form = new Form(&d.wnd, d.dc, 1.0f);
    const POINT at = d.list.InsertForm(d.dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    return form;
}

// The form bound to the fields of the project database, one column each
// (texts of 50 characters), before its field slots are noted.
inline void BindFieldColumns(CRegularForm* form, CProjectDatabase* database, std::initializer_list<BoundColumn> columns)
{
    form->SetProjectDatabase(database);
    form->ResetRecordState(1);
    form->ClearFieldBindings();
    int c = 0;
    for (const BoundColumn& col : columns) {
        form->AddFieldBinding(CString::FromUtf8(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0,
                              CString());
        form->AddColumnFormat(CString::FromUtf8(col.format), 0, col.kind);
    }
}

// The form's record set opened over the statement, its rows loaded.
inline void OpenRecordsOf(CRegularForm* form, const char* utf8Sql)
{
    const CString sql = CString::FromUtf8(utf8Sql);
    int failed = 0;
    EXPECT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
}

// The cell of a row, which becomes the first row of a block for it.
inline CContentBlock* CellAt(CRegularForm* form, int row, int column)
{
    POSITION pos = nullptr;
    CUnitArray* block = form->SplitRowBlockAt(&pos, row);
    return block ? block->GetCell(column) : nullptr;
}

// The first paragraph of a cell, as UTF-8.
inline std::string ShownCell(CRegularForm* form, int row, int column)
{
    CString text;
    form->GetCellTextAtRow(row, column, &text);
    return text.ToUtf8();
}

inline void SetCellText(CRegularForm* form, int row, int column, const char* utf8)
{
    CellAt(form, row, column)->SetText(CString::FromUtf8(utf8));
}

// The first row of every block.
inline std::vector<int> BlockStarts(const CRegularForm* form)
{
    std::vector<int> starts;
    int row = 0;
    for (POSITION p = form->GetRows()->GetHeadPosition(); p;) {
        starts.push_back(row);
        row += static_cast<CUnitArray*>(form->GetRows()->GetNext(p))->GetRowSpan();
    }
    return starts;
}

inline Bytes SerializedForm(CTableForm* form, const char* version = nullptr)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, version);
        ar.Close();
    }
    return TakeBytes(file);
}

// A form laid out on a page 400 wide and `height` high below `above`
// printer pixels, or, with continuedFrom, going on there from that row.
inline FormPrintState LayOutOnPage(CTableForm* form, int height, int above, int continuedFrom = -1)
{
    const RECT page{0, 0, 400, height};
    FormPrintState state;
    state.yOffset = above;
    if (continuedFrom >= 0) {
        state.continued = 1;
        state.firstRow = continuedFrom;
    }
    form->ComputePrintLayout(&page, &state, 1);
    return state;
}
