// The definition list view as a real window over a real project document,
// beside a project window whose property pane stands in for the grid: it
// records what the list shows and hands back the edit a person made.
#include "db/DefinitionRows.h"
#include "db/ODBCPreConnect.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "explorer/BlankPropertyPane.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnListView.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/View.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr UINT IDS_CONFLICT = 420;

class EditingPane : public CBlankPropertyPane {
public:
    void ShowListRow(int kind, const CStringArray& row, BOOL numberOnly) override
    {
        shownKind = kind;
        shown.RemoveAll();
        shown.Append(row);
        (void)numberOnly;
    }
    BOOL GetListRow(int kind, int number, CStringArray& cells) override
    {
        if (kind != shownKind || number != editNumber || edit.GetSize() == 0)
            return FALSE;
        cells.RemoveAll();
        cells.Append(edit);
        return TRUE;
    }
    int shownKind = 0;
    CStringArray shown;
    int editNumber = 0;
    CStringArray edit;
};

CStringArray Row(std::initializer_list<const char*> texts, int width)
{
    CStringArray row;
    for (const char* t : texts)
        row.Add(G(t));
    while (row.GetSize() < width)
        row.Add(CString());
    return row;
}

struct ListFixture {
    CZarnDoc doc;
    CWnd frame;
    CZarnDockWnd dock;
    EditingPane pane;
    CZarnListView* list = nullptr;
    MessageRecorder recorder;

    ListFixture()
    {
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0));
        EXPECT_TRUE(dock.Create(&frame));
        dock.SetPropertyPane(&pane);
        CZarnListView::SetProjectWindowSource([this](BOOL) { return &dock; });
        CStringArray relations;
        relations.Append(Row({"订单的明细", "订单", "订单号", "订单明细", "订单号", "一对多", "是", "否"}, 8));
        relations.Append(Row({"商品的明细", "商品", "商品号", "订单明细", "商品号", "一对多", "否", "否"}, 8));
        relations.Append(Row({"ab", "客户", "客户号", "订单", "客户号", "一对多", "否", "否"}, 8));
        doc.SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, relations);
        CStringArray triggers;
        triggers.Append(Row({"甲", "数值类型字段", "订单明细", "商品", "商品号", "数量", "库存"}, 12));
        triggers.Append(Row({"乙", "数值类型字段", "订单明细", "商品", "商品号", "数量", "单价"}, 12));
        doc.SetDefinitionRows(CDesignDefinitions::TRIGGERS_FIRST, FirstTriggerRow::Width, triggers);
        list = new CZarnListView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        EXPECT_TRUE(list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(220, 0, 880, 560), &frame, 1, &context));
    }
    ~ListFixture()
    {
        list->DestroyWindow();
        CZarnListView::SetProjectWindowSource(nullptr);
    }
    QTreeWidget* Rows() const { return list->GetWidget()->findChild<QTreeWidget*>(); }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < list->GetRowCount(); ++r)
            out.push_back(U(list->GetCellText(r, column)));
        return out;
    }
    // The pane holds an edit of the current row: `cells` over the row's own.
    void Edit(const std::vector<std::pair<int, const char*>>& cells)
    {
        const int row = list->GetCurrentRow();
        pane.editNumber = row + 1;
        pane.edit.RemoveAll();
        for (int c = 0; c < list->GetColumnCount(); ++c)
            pane.edit.Add(list->GetCellText(row, c));
        for (const auto& [column, text] : cells)
            pane.edit[column] = G(text);
    }
    std::vector<BYTE> Blob(DWORD key) const
    {
        DWORD size = 0;
        const void* blob = doc.FindDefinitionBlob(key, &size);
        const BYTE* bytes = static_cast<const BYTE*>(blob);
        return blob ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>();
    }
};

} // namespace

TEST(ZarnListView, ShowsTheKindsRowsAndPutsTheFirstInThePane)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    ASSERT_EQ(f.list->GetRowCount(), 3);
    EXPECT_EQ(f.Rows()->columnCount(), 8);
    EXPECT_EQ(f.pane.shownKind, CZarnListView::kRelations);
    ASSERT_EQ(f.pane.shown.GetSize(), 9);
    EXPECT_EQ(f.pane.shown[0], "1");
    EXPECT_EQ(U(f.pane.shown[1]), "订单的明细");
    int topic = 0;
    EXPECT_TRUE(f.list->GetHelpTopic(&topic));
    EXPECT_EQ(topic, 651);
    // An unchanged list is not written back; the other kind's columns replace these.
    const std::vector<BYTE> before = f.Blob(CDesignDefinitions::RELATIONS);
    f.list->ShowList(CZarnListView::kTriggers1, &f.doc, FALSE);
    EXPECT_EQ(f.Rows()->columnCount(), 12);
    EXPECT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(f.Blob(CDesignDefinitions::RELATIONS), before);
}

TEST(ZarnListView, SortingAColumnTwiceGoesUpThenDownAndWritesNothing)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    const std::vector<BYTE> before = f.Blob(CDesignDefinitions::RELATIONS);
    QHeaderView* header = f.Rows()->header();
    emit header->sectionClicked(0);
    const std::vector<std::string> up = f.Column(0);
    emit header->sectionClicked(0);
    const std::vector<std::string> down = f.Column(0);
    // GBK bytes: 订 (B6 A9) before 商 (C9 CC).
    EXPECT_EQ(up, (std::vector<std::string>{"ab", "订单的明细", "商品的明细"}));
    EXPECT_EQ(down, (std::vector<std::string>{"商品的明细", "订单的明细", "ab"}));
    // The current row follows its focused row; the list stays unmodified.
    EXPECT_EQ(U(f.list->GetCellText(f.list->GetCurrentRow(), 0)), "订单的明细");
    EXPECT_FALSE(f.list->IsModified());
    EXPECT_TRUE(f.list->StoreList(&f.doc));
    EXPECT_EQ(f.Blob(CDesignDefinitions::RELATIONS), before);
    emit header->sectionClicked(7);
    EXPECT_EQ(f.Column(7), (std::vector<std::string>{"否", "否", "否"}));
}

// A refused edit shows string 420 and leaves the row and the list as they were.
TEST(ZarnListView, EditsThatClashWithAnotherRowAreRefused)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> edit;
    };
    const Case refused[] = {
        {"a name differing in ASCII case only", {{0, "AB"}}},
        {"the same main and foreign tables", {{1, "订单"}, {3, "订单明细"}}},
    };
    f.list->SelectRow(1);
    for (const Case& c : refused) {
        f.recorder.boxes.clear();
        f.Edit(c.edit);
        EXPECT_FALSE(f.list->ApplyRelationRow()) << c.what;
        ASSERT_EQ(f.recorder.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.recorder.boxes[0].helpId, IDS_CONFLICT) << c.what;
        EXPECT_EQ(U(f.list->GetCellText(1, 0)), "商品的明细") << c.what;
        EXPECT_EQ(f.list->GetCurrentRow(), 1) << c.what;
    }
    EXPECT_FALSE(f.list->IsModified());
    f.recorder.boxes.clear();
    // Two GBK characters whose trail bytes are 'A' and 'a' are no clash.
    f.list->SelectRow(2);
    f.Edit({{0, "x"}});
    f.pane.edit[0] = "\x81\x41";
    EXPECT_TRUE(f.list->ApplyRelationRow());
    f.list->SelectRow(1);
    f.Edit({{0, "x"}});
    f.pane.edit[0] = "\x81\x61";
    EXPECT_TRUE(f.list->ApplyRelationRow());
    EXPECT_TRUE(f.recorder.boxes.empty());
    EXPECT_FALSE(f.list->ApplyQueryRow()) << "the grid's edit belongs to the relations";

    // First-kind triggers differing only in 被动字段 are two definitions; the same 被动字段 makes one.
    f.list->ShowList(CZarnListView::kTriggers1, &f.doc, FALSE);
    f.list->SelectRow(1);
    f.Edit({{0, "丙"}});
    EXPECT_TRUE(f.list->ApplyTrigger1Row());
    f.recorder.boxes.clear();
    f.Edit({{6, "库存"}});
    EXPECT_FALSE(f.list->ApplyTrigger1Row());
    EXPECT_EQ(f.recorder.boxes.size(), 1u);
    EXPECT_EQ(U(f.list->GetCellText(1, 6)), "单价");
}

TEST(ZarnListView, UndoOfAChangeFindsTheRowByItsNewNameAndRedoByItsOld)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    f.list->SelectRow(2);
    f.Edit({{0, "客户的订单"}, {6, "是"}});
    ASSERT_TRUE(f.list->ApplyRelationRow());
    EXPECT_EQ(U(f.list->GetCellText(2, 6)), "是");
    // Sorting moves the row; the replay finds it by name, not by index.
    emit f.Rows()->header()->sectionClicked(0);
    ASSERT_TRUE(f.list->UndoStep());
    const int old = f.list->FindRowByName("ab");
    ASSERT_GE(old, 0);
    EXPECT_EQ(U(f.list->GetCellText(old, 6)), "否");
    EXPECT_EQ(f.list->FindRowByName(G("客户的订单")), -1);
    ASSERT_TRUE(f.list->RedoStep());
    const int again = f.list->FindRowByName(G("客户的订单"));
    ASSERT_GE(again, 0);
    EXPECT_EQ(U(f.list->GetCellText(again, 6)), "是");
    EXPECT_TRUE(f.list->IsModified());
}

TEST(ZarnListView, ADeletedRowComesBackWholeAtItsIndexAndGoesAgain)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    f.list->SelectRow(1);
    f.list->OnDeleteItem();
    ASSERT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(f.list->GetCurrentRow(), 1);
    EXPECT_EQ(f.list->GetCellText(1, 0), "ab");
    ASSERT_TRUE(f.list->UndoStep());
    ASSERT_EQ(f.list->GetRowCount(), 3);
    EXPECT_EQ(U(f.list->GetCellText(1, 0)), "商品的明细");
    EXPECT_EQ(U(f.list->GetCellText(1, 3)), "订单明细");
    ASSERT_TRUE(f.list->RedoStep());
    EXPECT_EQ(f.list->FindRowByName(G("商品的明细")), -1);
    // The stored list is what the rows say.
    ASSERT_TRUE(f.list->StoreList(&f.doc));
    int columns = 0;
    CStringArray cells;
    ASSERT_TRUE(f.doc.ReadRelationRows(&columns, cells));
    EXPECT_EQ(cells.GetSize(), 16);
}

// 剪切 leaves the row's cells on the clipboard as tab-separated text; the
// Delete key deletes the current row alone.
TEST(ZarnListView, CutPutsTheRowOnTheClipboardAndDeleteTakesTheRowOnly)
{
    ListFixture f;
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    f.list->SelectRow(2);
    f.list->OnCutItem();
    std::vector<BYTE> text;
    ASSERT_TRUE(GetClipboardData(CF_TEXT, text));
    EXPECT_EQ(U(CString(reinterpret_cast<const char*>(text.data()))),
              "ab\t客户\t客户号\t订单\t客户号\t一对多\t否\t否");
    EXPECT_EQ(f.list->FindRowByName("ab"), -1);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    f.list->SelectRow(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f.Rows(), &del);
    EXPECT_EQ(f.list->GetRowCount(), 1);
    EXPECT_FALSE(GetClipboardData(CF_TEXT, text) && text.size() > 1);
    ASSERT_TRUE(f.list->UndoStep());
    ASSERT_TRUE(f.list->UndoStep());
    EXPECT_EQ(f.list->GetRowCount(), 3);
    EXPECT_EQ(U(f.list->GetCellText(2, 1)), "客户");
}

// 导入关系 on an empty relation list takes the connection's relations, eight
// texts a row; 撤消 empties the list, 重复 imports them again from the record.
TEST(ZarnListView, ImportedRelationsGoAndComeBackWholeWithUndo)
{
    ListFixture f;
    f.doc.SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, CStringArray());
    CODBCPreConnect& connection = f.doc.GetPreConnect();
    // What a connection to a database file with two relations leaves.
    connection.m_bConnected = TRUE;
    connection.m_astrRelations.Append(Row({"r1", "甲", "k", "乙", "k", "一对多", "是", "是"}, 8));
    connection.m_astrRelations.Append(Row({"r2", "丙", "k", "乙", "k", "一对一", "否", "否"}, 8));
    f.list->ShowList(CZarnListView::kRelations, &f.doc, TRUE);
    ASSERT_EQ(f.list->GetRowCount(), 0);
    f.list->OnImportRelations();
    ASSERT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(U(f.list->GetCellText(1, 5)), "一对一");
    // The record keeps what was imported, whatever the connection holds later.
    connection.m_astrRelations.RemoveAll();
    ASSERT_TRUE(f.list->UndoStep());
    EXPECT_EQ(f.list->GetRowCount(), 0);
    ASSERT_TRUE(f.list->RedoStep());
    ASSERT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(U(f.list->GetCellText(0, 1)), "甲");
    EXPECT_EQ(U(f.list->GetCellText(1, 7)), "否");
    connection.m_bConnected = FALSE;
}
