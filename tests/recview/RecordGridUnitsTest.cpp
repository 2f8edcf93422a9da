// Typing into the record list through the editing unit of each field's kind,
// and the design of the base table: its formats and the field that takes
// the user's name.
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/UiConstants.h"
#include "recview/RecordsetView.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/grid/FormTestSupport.h"
#include "units/DateTimeUnit.h"
#include "units/FieldType.h"
#include "units/MaxLengthTextUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/UnitField.h"
#include "units/YesNoUnit.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct DesignField {
    const char* name;
    int kind;
    const char* format;
    int autoUser;
};

// The design of a table as the designer stores it: a form whose units define
// the fields.
std::vector<BYTE> DesignBlob(const char* table, std::initializer_list<DesignField> fields)
{
    FormWindow wnd{800, 600};
    CZarnDoc design;
    wnd.doc = &design;
    design.GetFormList().SetView(&wnd);
    CDC* dc = wnd.GetDC();
    design.GetTables().Add(G(table), nullptr, 0, 0, CString(), CString(), 0);
    EXPECT_EQ(design.OpenItemByName(G(table), 0), 1);
    auto* form = new CTableForm(&wnd, dc, 1.0f);
    int rows = 1;
    int columns = int(fields.size());
    const POINT at = design.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    int n = 0;
    for (const DesignField& f : fields) {
        auto* binding = new CUnitField(1, 1);
        FieldDefinition& d = binding->Definition();
        d.fieldName = G(f.name);
        d.fieldNumber = n;
        d.fieldKind = f.kind;
        d.format = G(f.format);
        d.autoUser = f.autoUser;
        NthUnit(form, n++)->SetBinding(binding);
    }
    DWORD size = 0;
    void* block = design.BuildFormBlob(&size);
    const auto* bytes = static_cast<const BYTE*>(block);
    std::vector<BYTE> blob(bytes, bytes + (block ? size : 0));
    std::free(block);
    design.ResetCurrentItem();
    wnd.ReleaseDC(dc);
    return blob;
}

class RecordGridUnitsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            CDaoTableDef td(&db);
            td.Create(G("各"));
            td.CreateField(G("是"), dbBoolean, 0, 0);
            td.CreateField(G("数"), dbLong, 0, 0);
            td.CreateField(G("钱"), dbCurrency, 0, 0);
            td.CreateField(G("日"), dbDate, 0, 0);
            td.CreateField(G("短"), dbText, 4, 0);
            td.CreateField(G("备"), dbMemo, 0, 0);
            td.Append();
            MakeTable(db, "客", {{"名", dbText}, {"录入人", dbText}, {"生日", dbDate}});
            MakeFiledTable(db);
        });
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 600, 300), nullptr, 0));
        view = new CRecordsetView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), &top, 1, &context));
        top.ShowWindow(SW_SHOW);
    }
    void TearDown() override { top.DestroyWindow(); }

    // 档: defaults on 数 and 钱, none on 量, and 签 a required date without
    // one; a record whose every field holds a value.
    static void MakeFiledTable(CDaoDatabase& db)
    {
        CDaoTableDef td(&db);
        td.Create(G("档"));
        const struct {
            const char* name;
            short type;
            const char* defaultValue;
            BOOL required;
        } fields[] = {{"名", dbText, "", FALSE},      {"数", dbLong, "7", FALSE}, {"量", dbLong, "", FALSE},
                      {"钱", dbCurrency, "2.5", FALSE}, {"签", dbDate, "", TRUE},  {"日", dbDate, "", FALSE},
                      {"备", dbMemo, "", FALSE}};
        for (const auto& f : fields) {
            CDaoFieldInfo info;
            info.m_strName = G(f.name);
            info.m_nType = f.type;
            info.m_lSize = f.type == dbText ? 20 : 0;
            info.m_strDefaultValue = f.defaultValue;
            info.m_bRequired = f.required;
            info.m_bAllowZeroLength = TRUE;
            td.CreateField(info);
        }
        td.Append();
        Exec(db, "INSERT INTO 档 VALUES ('甲', 3, 4, 9.99, #2026-03-01 08:00:00#, #2026-01-05 10:30:00#, 'x')");
    }
    // A 档 record as one line: each field as stored, NULL for none.
    std::string FiledRecord(const char* name)
    {
        CDaoRecordset rs(&doc.GetDatabase()->GetDaoDatabase());
        rs.Open(dbOpenSnapshot, G((std::string("SELECT * FROM 档 WHERE 名 = '") + name + "'").c_str()));
        std::string line;
        for (short f = 0; !rs.IsEOF() && f < rs.GetFieldCount(); ++f) {
            const COleVariant v = rs.GetFieldValue(f);
            line += f ? "|" : "";
            switch (v.vt) {
            case VT_NULL:
            case VT_EMPTY: line += "NULL"; break;
            case VT_DATE: line += COleDateTime(v.date).Format("%Y-%m-%d %H:%M:%S").str(); break;
            case VT_CY: line += std::to_string(v.cyVal.int64); break;
            case VT_I4: line += std::to_string(v.lVal); break;
            case VT_BSTR: line += U(CString(v.bstrVal)); break;
            default: line += "vt" + std::to_string(v.vt);
            }
        }
        rs.Close();
        return line;
    }
    // Backspace on the cell until it is empty, as a person empties it.
    void EmptyCell(long row, int column)
    {
        view->SetCurrentCell(row, column);
        for (int i = 0; i < 20 && !(view->IsColumnEdited(column) && view->GetEditText(column).IsEmpty()); ++i)
            view->SendMessage(WM_CHAR, WPARAM(8), 1);
        EXPECT_TRUE(view->GetEditText(column).IsEmpty()) << column;
    }

    void Open(const char* table)
    {
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G(table);
        ASSERT_TRUE(view->OpenRequest(request));
    }
    void Type(const char* utf8)
    {
        const CString text = G(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(text[i])), 1);
    }
    COleVariant Stored(const char* sql)
    {
        CDaoRecordset rs(&doc.GetDatabase()->GetDaoDatabase());
        rs.Open(dbOpenSnapshot, G(sql));
        COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        return value;
    }
    long Count(const char* sql)
    {
        COleVariant value = Stored(sql);
        value.ChangeType(VT_I4);
        return value.lVal;
    }
    std::string Text(const char* sql)
    {
        const COleVariant value = Stored(sql);
        return value.vt == VT_BSTR ? U(CString(value.bstrVal)) : "?";
    }

    MessageRecorder messages;
    CWnd top;
    CRecordsetView* view = nullptr;
};

} // namespace

// Each column of the blank row takes keys as its field's unit does: a number
// refuses letters, a yes/no field switches words, a date is taken as it is
// spelled and read when the row is stored, a text stops at its size; the row
// is stored as typed.
TEST_F(RecordGridUnitsTest, EachColumnTypesThroughTheUnitOfItsFieldsKind)
{
    Open("各");
    ASSERT_TRUE(view->IsOnNewRow());
    struct Case {
        int column;
        const char* keys;
        const char* shown;
        bool (*kind)(CUnit*);
    } const cases[] = {
        {0, "n", "否", [](CUnit* u) { return dynamic_cast<CYesNoUnit*>(u) != nullptr; }},
        {1, "12a3", "123", [](CUnit* u) { return dynamic_cast<CNumberUnit*>(u) != nullptr; }},
        {2, "1.5", "1.5", [](CUnit* u) { return dynamic_cast<CMoneyUnit*>(u) != nullptr; }},
        {3, "20260205", "20260205", [](CUnit* u) { return dynamic_cast<CDateTimeUnit*>(u) != nullptr; }},
        {4, "abcdef", "abcd", [](CUnit* u) { return dynamic_cast<CMaxLengthTextUnit*>(u) != nullptr; }},
        {5, "很长的一段备注文字", "很长的一段备注文字", [](CUnit* u) { return dynamic_cast<CMaxLengthTextUnit*>(u) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        view->SetCurrentCell(0, c.column);
        EXPECT_TRUE(c.kind(view->GetEditUnit(c.column)));
        Type(c.keys);
        EXPECT_EQ(U(view->GetEditText(c.column)), c.shown);
    }
    ASSERT_TRUE(view->CommitRow());
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : U(messages.boxes[0].text));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM 各 WHERE 是 = FALSE AND 数 = 123 AND 钱 = 1.5 AND 日 = #2026-02-05#"), 1);
    EXPECT_EQ(Text("SELECT 短 FROM 各"), "abcd");
    EXPECT_EQ(Text("SELECT 备 FROM 各"), "很长的一段备注文字");
}

namespace {

// A typed value its field cannot hold is refused as the caret leaves the
// cell, the field named: the caret and the text stay, nothing is stored.
TEST_F(RecordGridUnitsTest, AValueItsFieldCannotHoldIsRefusedAsTheCellIsLeft)
{
    Open("各");
    ASSERT_TRUE(view->IsOnNewRow());
    const struct {
        int column;
        const char* keys;
        const char* said;
    } cases[] = {
        {1, "12345678901234567890", "字段“数”：“12345678901234567890”超出字段的取值范围。"},
        {3, "12/45/2026", "字段“日”：“12/45/2026”不是有效的日期。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        messages.boxes.clear();
        view->SetCurrentCell(0, c.column);
        Type(c.keys);
        view->SetCurrentCell(0, 4);
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(U(CString(messages.boxes[0].text)), c.said);
        EXPECT_EQ(view->GetCurrentColumn(), c.column) << "the caret stays";
        EXPECT_EQ(U(view->GetEditText(c.column)), c.keys) << "the text stays as typed";
        view->CancelRowEdits();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM 各"), 0);
}

} // namespace

// A key on a stored cell: a yes/no key switches the stored word, Backspace
// takes the stored text's last character, any other key starts anew.
TEST_F(RecordGridUnitsTest, KeysOnAStoredCellStartFromItsValueOrAnew)
{
    doc.GetDatabase()->GetDaoDatabase().Execute(G("INSERT INTO 各 (是, 数, 短) VALUES (TRUE, 123, 'abc')"),
                                                dbFailOnError);
    Open("各");
    ASSERT_EQ(view->GetRecordCount(), 1);
    view->SetCurrentCell(0, 0);
    Type(" ");
    EXPECT_EQ(U(view->GetEditText(0)), "否");
    view->SetCurrentCell(0, 1);
    view->SendMessage(WM_CHAR, WPARAM(8), 1);
    EXPECT_EQ(U(view->GetEditText(1)), "12");
    view->SetCurrentCell(0, 4);
    Type("x");
    EXPECT_EQ(U(view->GetEditText(4)), "x");
    view->SetCurrentCell(0, 2);
    Type("q");
    EXPECT_FALSE(view->IsColumnEdited(2)) << "a refused key leaves the cell as it was";
    ASSERT_TRUE(view->CommitRow());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM 各 WHERE 是 = FALSE AND 数 = 12 AND 短 = 'x'"), 1);
}

// The design's formats become the columns' formats; the field the design
// marks takes the logged-in user's name on every add and change, and is left
// alone when nobody is logged in.
TEST_F(RecordGridUnitsTest, TheDesignGivesFormatsAndTheUserNameField)
{
    const std::vector<BYTE> blob =
        DesignBlob("客", {{"名", 0, "", 0}, {"录入人", 0, "", 1}, {"生日", 7, "yyyy-MM-dd,中文大写", 0}});
    doc.GetTables().Add(G("客"), blob.data(), DWORD(blob.size()), 0, CString(), CString(), 0);
    doc.SetLoginUser(G("张三"), doc.GetLogin().loginNeeded);
    Open("客");
    EXPECT_EQ(view->GetUserNameField(), 1);
    EXPECT_EQ(U(view->GetColumnFormat(2)), "yyyy-MM-dd") << "the design's, typed as digits, not capitals";
    Type("甲");
    ASSERT_TRUE(view->CommitRow());
    EXPECT_EQ(Text("SELECT 录入人 FROM 客 WHERE 名 = '甲'"), "张三");

    doc.SetLoginUser(G("李四"), doc.GetLogin().loginNeeded);
    view->SetCurrentCell(0, 0);
    Type("乙");
    ASSERT_TRUE(view->CommitRow());
    EXPECT_EQ(Text("SELECT 录入人 FROM 客 WHERE 名 = '乙'"), "李四") << "a change writes it too";

    doc.SetLoginUser(CString(), doc.GetLogin().loginNeeded);
    view->SetCurrentCell(0, 0);
    Type("丙");
    ASSERT_TRUE(view->CommitRow());
    EXPECT_EQ(Text("SELECT 录入人 FROM 客 WHERE 名 = '丙'"), "李四") << "nobody logged in";
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : U(messages.boxes[0].text));
}

// While a cell is typed into, Left, Right, Home and End move the caret in its
// text; at the text's end they move to the next cell.
TEST_F(RecordGridUnitsTest, CaretKeysMoveInTheTypedTextBeforeTheCells)
{
    Open("各");
    view->SetFocus();
    view->SetCurrentCell(0, 4);
    Type("ab");
    CUnit* unit = view->GetEditUnit(4);
    ASSERT_NE(unit, nullptr);
    view->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(view->GetCurrentColumn(), 4);
    view->SendMessage(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(view->GetCurrentColumn(), 4);
    Type("x");
    EXPECT_EQ(U(view->GetEditText(4)), "xab") << "typed where the caret went";
    view->SendMessage(WM_KEYDOWN, VK_END, 1);
    Type("y");
    EXPECT_EQ(U(view->GetEditText(4)), "xaby");
    view->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(view->GetCurrentColumn(), 5) << "at the end Right leaves the cell";
}

// An emptied cell of a stored record takes its field's default, or none when
// the field has none; the fields nobody touched keep their values.
TEST_F(RecordGridUnitsTest, AnEmptiedCellTakesItsFieldsDefaultOrNone)
{
    Open("档");
    ASSERT_EQ(view->GetRecordCount(), 1);
    const std::string before = FiledRecord("甲");
    ASSERT_EQ(before, "甲|3|4|99900|2026-03-01 08:00:00|2026-01-05 10:30:00|x");
    EmptyCell(0, 1); // 数, default 7
    EmptyCell(0, 2); // 量, no default
    EmptyCell(0, 3); // 钱, default 2.5
    ASSERT_TRUE(view->CommitRow());
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : U(messages.boxes[0].text));
    EXPECT_EQ(FiledRecord("甲"), "甲|7|NULL|25000|2026-03-01 08:00:00|2026-01-05 10:30:00|x");
}

// A new record's required date without a default takes the present moment
// as its column's format keeps it; the other fields left empty take the
// database's defaults or none.
TEST_F(RecordGridUnitsTest, ANewRecordsRequiredDateWithoutADefaultTakesNow)
{
    const std::vector<BYTE> blob = DesignBlob("档", {{"名", kFieldText, "", 0},
                                                     {"数", kFieldLong, "", 0},
                                                     {"量", kFieldLong, "", 0},
                                                     {"钱", kFieldCurrency, "", 0},
                                                     {"签", kFieldDate, "yyyy-MM-dd hh:mm:ss", 0},
                                                     {"日", kFieldDate, "", 0},
                                                     {"备", kFieldMemo, "", 0}});
    doc.GetTables().Add(G("档"), blob.data(), DWORD(blob.size()), 0, CString(), CString(), 0);
    Open("档");
    ASSERT_EQ(U(view->GetColumnFormat(4)), "yyyy-MM-dd hh:mm:ss");
    view->SetCurrentCell(1, 0);
    ASSERT_TRUE(view->IsOnNewRow());
    Type("乙");
    const COleDateTime from = COleDateTime::GetCurrentTime();
    ASSERT_TRUE(view->CommitRow());
    const COleDateTime to = COleDateTime::GetCurrentTime();
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : U(messages.boxes[0].text));
    const std::string added = FiledRecord("乙");
    ASSERT_FALSE(added.empty()) << "the record was added";
    constexpr size_t kSignedAt = 4; // 名 数 量 钱 签
    size_t at = 0;
    for (size_t f = 0; f < kSignedAt; ++f)
        at = added.find('|', at) + 1;
    const std::string signedAt = added.substr(at, added.find('|', at) - at);
    EXPECT_GE(signedAt, from.Format("%Y-%m-%d %H:%M:%S").str()) << added;
    EXPECT_LE(signedAt, to.Format("%Y-%m-%d %H:%M:%S").str()) << added;
    EXPECT_EQ(added, "乙|7|NULL|25000|" + signedAt + "|NULL|NULL") << "the others as the database gives them";
    EXPECT_EQ(FiledRecord("甲"), "甲|3|4|99900|2026-03-01 08:00:00|2026-01-05 10:30:00|x") << "untouched";
}
