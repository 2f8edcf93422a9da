// A record form over a real SQLite project database, one column of every
// field kind, most shown through a format that shows less than the field
// holds (fewer decimals, a date without its time, minutes without seconds):
// saving the record, unchanged or after another field was edited, leaves
// every field nobody changed exactly as the file held it, storage class and
// bits, whatever its cell shows.
#include "forms/RegularForm.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/StoredFields.h"
#include "tests/doc/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

struct SampleField {
    const char* name;
    short daoType;
    int kind;
    const char* format;
    const char* value; // the SQL literal stored; none for the long binary
};

// The key first and the field a person edits last; every other one is
// left alone by each save.
const SampleField kFields[] = {
    {"号", dbLong, kFieldLong, "", "1"},
    {"文本", dbText, kFieldText, "", "'  甲乙 丙 '"},
    {"字节", dbByte, kFieldByte, "千位分隔符", "200"},
    {"整型", dbInteger, kFieldInteger, "千位分隔符", "-1234"},
    {"长整型", dbLong, kFieldLong, "千位分隔符", "123456789"},
    {"单精度", dbSingle, kFieldSingle, "1位小数", "2.25"},
    {"双精度", dbDouble, kFieldDouble, "02位小数", "3.14159265358979"},
    {"货币", dbCurrency, kFieldCurrency, "￥02位小数,元", "1.239"},
    {"负货币", dbCurrency, kFieldCurrency, "02位小数,元", "-88.125"},
    {"整货币", dbCurrency, kFieldCurrency, "￥02位小数,元", "7"},
    {"日期", dbDate, kFieldDate, "yyyy年MM月dd日", "#2026-12-15#"},
    {"带时间", dbDate, kFieldDate, "yyyy年MM月dd日", "#2026-12-15 18:00:00#"},
    {"到分", dbDate, kFieldDate, "yyyy-MM-dd hh:mm", "#2026-12-15 18:30:45#"},
    {"是否", dbBoolean, kFieldBoolean, "是/否", "True"},
    {"备注", dbMemo, kFieldMemo, "", "'第一段 ，有空格  '"},
    {"文档", dbLongBinary, kFieldDocument, "", nullptr},
    {"说明", dbText, kFieldText, "", "'旧'"},
};
constexpr int kEdited = int(std::size(kFields)) - 1;
const unsigned char kDocumentBytes[] = {0x00, 0x01, 0xfe, 0xff, 'd', 'o', 'c', 0x00};

} // namespace

class StoredValuesRoundTripTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            CDaoTableDef td(&db);
            td.Create(G("样本"));
            for (const SampleField& f : kFields)
                td.CreateField(G(f.name), f.daoType, f.daoType == dbText ? 50 : 0, 0);
            td.Append();
            std::string sql = "INSERT INTO 样本 (";
            std::string values;
            for (const SampleField& f : kFields) {
                if (!f.value)
                    continue;
                sql += std::string(values.empty() ? "" : ",") + "[" + f.name + "]";
                values += std::string(values.empty() ? "" : ",") + f.value;
            }
            Exec(db, (sql + ") VALUES (" + values + ")").c_str());
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, G("SELECT * FROM 样本"));
            rs.Edit();
            rs.SetFieldValue(G("文档"), COleVariant(kDocumentBytes, ULONG(sizeof kDocumentBytes)));
            rs.Update();
            rs.Close();
        });
        form = AddRegularForm(d, 3, int(std::size(kFields)));
        form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        int c = 0;
        for (const SampleField& f : kFields) {
            form->AddFieldBinding(G("样本.") + G(f.name), f.kind, f.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(G(f.format), 0, f.kind);
        }
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        OpenRecordsOf(form, "SELECT * FROM [样本]");
        ASSERT_EQ(form->GetRowCount(), 2) << "the record and the new-record row";
    }

    std::vector<std::string> Stored() const
    {
        return StoredFields(PathOf("project.mdb").ToUtf8(), "SELECT * FROM 样本 WHERE 号 = 1");
    }

    // The text as a person leaves it in a cell of the record.
    void Type(int column, const CString& text)
    {
        form->MoveToCell(0, column, CRegularForm::kFinishOldCell);
        ASSERT_TRUE(form->SetCurrentRowCellText(nullptr, column, text) || text == Shown(column));
        form->BlockAt(form->GetCurrentPosition().block)->GetCell(column)->SetModified(1);
    }
    CString Shown(int column)
    {
        CString text;
        form->GetCellTextAtRow(0, column, &text);
        return text;
    }

    // Every field but the edited one as before, the edited one `edited`.
    void ExpectUntouched(const std::vector<std::string>& before, const std::vector<std::string>& after,
                         const std::string& edited)
    {
        ASSERT_EQ(after.size(), before.size()) << (after.empty() ? "" : after[0]);
        for (int i = 0; i < int(std::size(kFields)); ++i) {
            if (i == kEdited)
                EXPECT_EQ(after[size_t(i)], edited) << kFields[i].name;
            else
                EXPECT_EQ(after[size_t(i)], before[size_t(i)])
                    << kFields[i].name << " shown as \"" << U(Shown(i)) << "\"";
        }
    }

    TestDocument d;
    CRegularForm* form = nullptr;
    MessageRecorder boxes;
};

TEST_F(StoredValuesRoundTripTest, EveryFieldNobodyChangedKeepsItsStoredValue)
{
    const std::vector<std::string> before = Stored();
    ASSERT_EQ(before.size(), std::size(kFields)) << before[0];
    EXPECT_EQ(before[7].substr(0, 10), "real 1.239") << "the file holds more than the cell shows";
    EXPECT_EQ(before[9], "integer 7");

    // Opened, every cell visited, saved.
    for (int c = 0; c < int(std::size(kFields)); ++c)
        form->MoveToCell(0, c, CRegularForm::kFinishOldCell);
    EXPECT_EQ(form->SaveRecord(), 1);
    ExpectUntouched(before, Stored(), before[kEdited]);

    // Another field edited and saved.
    Type(kEdited, G("新的说明"));
    EXPECT_EQ(form->SaveRecord(), 1) << (boxes.boxes.empty() ? "" : U(boxes.boxes[0].text));
    ExpectUntouched(before, Stored(), "text '新的说明'");

    // Each cell typed over with what it shows, another field edited, saved:
    // a text that is what the stored value shows changes nothing.
    for (int c = 1; c < kEdited; ++c)
        Type(c, Shown(c));
    Type(kEdited, G("再改"));
    EXPECT_EQ(form->SaveRecord(), 1) << (boxes.boxes.empty() ? "" : U(boxes.boxes[0].text));
    ExpectUntouched(before, Stored(), "text '再改'");
    EXPECT_TRUE(boxes.boxes.empty()) << U(boxes.boxes[0].text);
}

// What a person changes is stored, each field as typed, and only those.
TEST_F(StoredValuesRoundTripTest, ChangedFieldsAreStoredAndTheOthersKept)
{
    const std::vector<std::string> before = Stored();
    const struct Change {
        int column;
        const char* typed;
        const char* stored;
    } changes[] = {
        {2, "17", "integer 17"},
        {7, "2.5", "real 2.5 (4004000000000000)"},
        {11, "2027年01月02日", "integer 46389"},
    };
    for (const Change& c : changes)
        Type(c.column, G(c.typed));
    EXPECT_EQ(form->SaveRecord(), 1) << (boxes.boxes.empty() ? "" : U(boxes.boxes[0].text));
    const std::vector<std::string> after = Stored();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const Change* change = nullptr;
        for (const Change& c : changes)
            if (c.column == i)
                change = &c;
        EXPECT_EQ(after[size_t(i)], change ? change->stored : before[size_t(i)]) << kFields[i].name;
    }
}
