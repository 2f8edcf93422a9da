// The dialogs that name new, pasted and renamed design items, offscreen.
#include "project/ZarnDoc.h"
#include "explorer/DlgChangeTreeItemName.h"
#include "explorer/DlgNewItem.h"
#include "explorer/DlgNewName.h"
#include "explorer/DlgNewRpt.h"
#include "explorer/DlgNewView.h"
#include "explorer/DlgPasteNode.h"
#include "explorer/ItemNameRules.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The first widget whose "ctrlId" property has the number decides the result, which is null if it
// is of another type or if none matches. Callers dereference it, so the number must belong to a T
// in that dialog.
template <class T> T* Ctrl(CDialog& dlg, int id)
{
    for (QWidget* w : dlg.GetWidget()->findChildren<QWidget*>())
        if (w->property("ctrlId").toInt() == id)
            return qobject_cast<T*>(w);
    return nullptr;
}

bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
// Shown in the dialog, whether or not the dialog itself shows.
bool Shown(CDialog& dlg, int id) { return !Ctrl<QWidget>(dlg, id)->isHidden(); }

CString Title(CDialog& dlg)
{
    CString title;
    dlg.GetWindowText(title);
    return title;
}

// Keeps the order of the box, so comparisons with it check the sorting as well as the content.
std::vector<std::string> Items(QComboBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i)
        out.push_back(box->itemText(i).toStdString());
    return out;
}

} // namespace

TEST(ItemDialogs, NewItemTakesATypedNameOrOneOfTheListedTables)
{
    // The second argument chooses the form of the dialog. With 0 the name is typed into edit 1089,
    // and the list 1640 and control 1504 are hidden; with 1 it is the other way round.
    CDlgNewItem typed(G("数据表"), 0);
    ASSERT_TRUE(typed.Create(CDlgNewItem::IDD));
    EXPECT_EQ(U(Title(typed)), "新建数据表");
    EXPECT_FALSE(Enabled(typed, IDOK));
    EXPECT_FALSE(Shown(typed, 1504));
    EXPECT_FALSE(Shown(typed, 1640));
    Ctrl<QLineEdit>(typed, 1089)->setText(QString::fromUtf8("客户"));
    EXPECT_TRUE(Enabled(typed, IDOK));
    typed.OnOK();
    EXPECT_EQ(U(typed.m_strName), "客户");
    typed.DestroyWindow();

    CDlgNewItem listed(G("数据表"), 1);
    // The names are put in before Create, because the box is filled while the dialog is being
    // created.
    listed.m_names.Add("orders");
    listed.m_names.Add("Customers");
    listed.m_names.Add("audit");
    ASSERT_TRUE(listed.Create(CDlgNewItem::IDD));
    EXPECT_TRUE(Shown(listed, 1504));
    EXPECT_FALSE(Shown(listed, 1089));
    auto* box = Ctrl<QComboBox>(listed, 1640);
    ASSERT_TRUE(Shown(listed, 1640));
    // The order ignores letter case. A plain byte comparison would put "Customers" before "audit",
    // since capitals have the lower codes.
    EXPECT_EQ(Items(box), (std::vector<std::string>{"audit", "Customers", "orders"}));
    EXPECT_FALSE(Enabled(listed, IDOK));
    box->setEditText("orders");
    EXPECT_TRUE(Enabled(listed, IDOK));
    listed.OnOK();
    EXPECT_EQ(U(listed.m_strName), "orders") << "the name is the box's text";
    listed.DestroyWindow();
}

TEST(ItemDialogs, NamesThatWouldBreakABracketedNameAreRefused)
{
    MessageRecorder recorder;
    // Each of these names contains one refused character. The name comes in through the
    // constructor, so OK is enabled without typing, and the refusal happens in OnOK: one message
    // box, and the dialog stays.
    for (const char* bad : {"a]b", "x[y", "a.b", "a!b", "a`b", "a;b"}) {
        EXPECT_TRUE(HasForbiddenNameChars(G(bad))) << bad;
        recorder.boxes.clear();
        CDlgPasteNode dlg(G(bad));
        ASSERT_TRUE(dlg.Create(CDlgPasteNode::IDD));
        EXPECT_TRUE(Enabled(dlg, IDOK)) << "available at once";
        dlg.OnOK();
        EXPECT_EQ(recorder.boxes.size(), 1u) << bad;
        EXPECT_TRUE(dlg.GetWidget()->isVisible()) << bad << " keeps the dialog open";
        dlg.DestroyWindow();
    }
    // Spaces, parentheses and Chinese characters are allowed, so the rule does not demand a plain
    // identifier.
    EXPECT_FALSE(HasForbiddenNameChars(G("客户 (旧)")));
    CDlgPasteNode fine(G("客户 副本"));
    ASSERT_TRUE(fine.Create(CDlgPasteNode::IDD));
    recorder.boxes.clear();
    fine.OnOK();
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(U(fine.m_strName), "客户 副本");
    fine.DestroyWindow();
}

TEST(ItemDialogs, NewNameTitlesAfterWhatIsMade)
{
    CDlgNewName dlg(G("关系"));
    ASSERT_TRUE(dlg.Create(CDlgNewName::IDD));
    // The word given to the constructor appears twice, after 新 in the title and before 名称 in the
    // group heading.
    EXPECT_EQ(U(Title(dlg)), "新关系");
    EXPECT_EQ(Ctrl<QGroupBox>(dlg, 1189)->title().toStdString(), "关系名称");
    EXPECT_FALSE(Enabled(dlg, IDOK));
    Ctrl<QLineEdit>(dlg, 1089)->setText("r1");
    EXPECT_TRUE(Enabled(dlg, IDOK));
    // OK follows the text both ways: emptying the edit disables it again.
    Ctrl<QLineEdit>(dlg, 1089)->setText("");
    EXPECT_FALSE(Enabled(dlg, IDOK));
    dlg.DestroyWindow();
}

TEST(ItemDialogs, NewStatisticsKeepsChartAndHeaderToTheirKinds)
{
    CDlgNewRpt dlg;
    ASSERT_TRUE(dlg.Create(CDlgNewRpt::IDD));
    // In the starting kind the chart box 1291 can be used and the header box 1406 cannot. Choosing
    // the classified kind with 1405 swaps the two.
    EXPECT_FALSE(Enabled(dlg, 1406));
    EXPECT_TRUE(Enabled(dlg, 1291));
    // The chart is ticked before the kind changes, so the next check shows that the tick is
    // removed and not merely greyed out. The header box gets the same treatment below.
    Ctrl<QAbstractButton>(dlg, 1291)->click();
    Ctrl<QAbstractButton>(dlg, 1405)->click();
    EXPECT_FALSE(dlg.IsDlgButtonChecked(1291)) << "the chart goes with the classified kind";
    EXPECT_FALSE(Enabled(dlg, 1291));
    EXPECT_TRUE(Enabled(dlg, 1406));
    Ctrl<QAbstractButton>(dlg, 1406)->click();
    Ctrl<QAbstractButton>(dlg, 1063)->click();
    EXPECT_FALSE(dlg.IsDlgButtonChecked(1406));
    EXPECT_FALSE(Enabled(dlg, 1406));
    Ctrl<QLineEdit>(dlg, 1089)->setText(QString::fromUtf8("月报"));
    // The chart box is usable again after 1063, but its earlier tick has not come back. This
    // single click therefore ticks it, and m_bChart becomes 1.
    Ctrl<QAbstractButton>(dlg, 1291)->click();
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nType, CDlgNewRpt::kMultiQuery);
    EXPECT_EQ(dlg.m_bChart, 1);
    EXPECT_EQ(dlg.m_bHeader, 0);
    EXPECT_EQ(U(dlg.m_strName), "月报");
    dlg.DestroyWindow();
}

TEST(ItemDialogs, NewViewOffersTablesAlongTheRelations)
{
    // Eight cells per relation: cell 1 the main table, cell 3 the foreign one.
    const char* relations[][2] = {{"A", "B"}, {"A", "C"}, {"D", "B"}, {"E", ""}};
    // The relations arrive as one flat array, eight cells to a row. The four rows make 32 cells,
    // and cell 11, for example, is the foreign table "C" of the second row.
    CStringArray cells;
    for (const auto& r : relations)
        for (int c = 0; c < 8; ++c)
            cells.Add(c == 1 ? r[0] : c == 3 ? r[1] : "");
    MessageRecorder recorder;
    CDlgNewView dlg(cells, 8);
    ASSERT_TRUE(dlg.Create(CDlgNewView::IDD));
    auto* master = Ctrl<QComboBox>(dlg, 1202);
    auto* detail = Ctrl<QComboBox>(dlg, 1203);
    auto* import = Ctrl<QComboBox>(dlg, 1204);
    // A has two relations but is offered once. E is left out because its relation names no foreign
    // table.
    EXPECT_EQ(Items(master), (std::vector<std::string>{"A", "D"}));
    EXPECT_FALSE(detail->isEnabled());
    CRect narrow;
    dlg.GetWindowRect(&narrow);
    // The dialog opens in its narrow form, without room for the table boxes, and the full width
    // comes with the main and detail kind.
    EXPECT_EQ(narrow.Width(), dlg.m_rcNarrow.Width());

    Ctrl<QLineEdit>(dlg, 1089)->setText("v");
    Ctrl<QAbstractButton>(dlg, 1201)->click();
    CRect full;
    dlg.GetWindowRect(&full);
    EXPECT_EQ(full.Width(), dlg.m_rcFull.Width()) << "主从视图 widens the dialog";
    // No table is chosen yet, so the message asks for both. Once the main table is chosen, the
    // message below asks for the detail table alone.
    dlg.OnOK();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "创建主从视图必须指定主表和从表！");

    master->setCurrentIndex(0);
    // Setting the index from code does not send activated, which Qt emits only for a user's
    // choice. The dialog refills the next box on that signal, so the test sends it by hand.
    emit master->activated(0);
    EXPECT_EQ(Items(detail), (std::vector<std::string>{"B", "C"}));
    dlg.OnOK();
    EXPECT_EQ(U(recorder.boxes.back().text), "没有指定从表！");
    detail->setCurrentIndex(0);
    emit detail->activated(0);
    // The import box lists the other main tables that share the chosen detail table. Both A and D
    // relate to B, and A is already the main table, so D remains.
    EXPECT_EQ(Items(import), (std::vector<std::string>{"D"}));
    recorder.boxes.clear();
    dlg.OnOK();
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(U(dlg.m_strMaster), "A");
    EXPECT_EQ(U(dlg.m_strDetail), "B");
    // The import table may stay empty; OK accepts the view with main and detail tables alone.
    EXPECT_TRUE(dlg.m_strImport.IsEmpty());
    dlg.DestroyWindow();
}

TEST(ItemDialogs, RenamingReadsTheIconNumberWithinTheProjectsImages)
{
    CZarnDoc doc;
    doc.GetImageList().Create(16, 16, ILC_COLOR32, 41, 0);
    // One strip 16 * 41 = 656 pixels wide, which the image list cuts into 41 pictures of 16 each.
    // The valid icon numbers are therefore 0 to 40.
    QImage picture(16 * 41, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    doc.GetImageList().Add(picture);
    ASSERT_EQ(doc.GetImageList().GetImageCount(), 41);
    struct Case {
        const char* text;
        // The icon expected for the text. A number outside 0 to 40, or text that is no number,
        // gives 0; it is not pulled to the nearest valid one, so 41 becomes 0 and not 40.
        int icon;
    } cases[] = {{"12", 12}, {"40", 40}, {"41", 0}, {"9999", 0}, {"无效", 0}, {"-1", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CDlgChangeTreeItemName::IconOfText(G(c.text), 41), c.icon) << c.text;

    CDlgChangeTreeItemName dlg(G("客户"), G("基础"), &doc);
    // Set before Create so that the dialog starts with this icon text; OnOK turns it into m_nIcon.
    dlg.m_strIcon = "12";
    ASSERT_TRUE(dlg.Create(CDlgChangeTreeItemName::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1089)->text().toStdString(), "客户");
    // The edit already holds the old name, yet OK is disabled until the name is edited. A changed
    // position does not enable it, but it is stored once OK is accepted.
    EXPECT_FALSE(Enabled(dlg, IDOK));
    Ctrl<QLineEdit>(dlg, 1090)->setText("other");
    EXPECT_FALSE(Enabled(dlg, IDOK)) << "only the name enables 确定";
    Ctrl<QLineEdit>(dlg, 1089)->setText(QString::fromUtf8("客户表"));
    EXPECT_TRUE(Enabled(dlg, IDOK));
    dlg.OnOK();
    EXPECT_EQ(U(dlg.m_strName), "客户表");
    EXPECT_EQ(U(dlg.m_strPosition), "other");
    EXPECT_EQ(dlg.m_nIcon, 12);
    dlg.DestroyWindow();
}
