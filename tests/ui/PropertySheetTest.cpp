// Property sheets: pages made when first shown, data taken when a page is
// left, OK and Cancel reaching every page made, 应用 following the pages'
// modified flags.
#include "tests/SourceDir.h"
#include "UiTestSupport.h"

#include "../ModalAnswers.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int IDC_COUNT = 1001, IDC_VISIBLE = 1004;

// A page that counts what the sheet tells it.
class CCountingPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;
    int inits = 0, activations = 0, oks = 0, cancels = 0;
    BOOL OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    // Neither this nor OnCancel calls the base class, so data that arrives in a page's members at
    // OK was not taken by these handlers.
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
};

class CCountPage : public CCountingPage {
public:
    CCountPage() : CCountingPage(9002) {}
    int count = 5;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The order matters: the text is first moved into count, then that new value is checked.
        // An entry of 11 is therefore read and then refused as above 10, while 7 passes.
        DDX_Text(pDX, IDC_COUNT, count);
        DDV_MinMaxInt(pDX, count, 0, 10);
    }
};

class CVisiblePage : public CCountingPage {
public:
    CVisiblePage() : CCountingPage(9003) {}
    int visible = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_VISIBLE, visible); }
};

QPushButton* Button(QDialog* d, int id) { return ChildById<QPushButton>(d, id); }

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pages name their dialogs by number alone, so the folder must be known before a sheet
        // makes its first page.
        AddDialogSearchPath((std::string(TestSourceDir()) + "/tests/ui/dialogs").c_str());
        // Messages left by an earlier test would otherwise satisfy the check that the range
        // message appeared.
        ClearRecordedMessages();
    }
    // The sheets are given the addresses of these pages. As fixture members they outlive the sheet
    // local to a test body, and each test gets new ones with their counters at zero.
    CCountPage one;
    CVisiblePage two;
};

TEST_F(PropertySheetTest, OpensOnTheStartPageAndMakesOthersWhenShown)
{
    CPropertySheet sheet(CString::FromUtf8("背景").GetString());
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.SetActivePage(1);
    QStringList tabTexts;
    bool noApply = false, noHelp = false, secondMade = false, firstMadeLater = false;
    QString title;
    // Has to exist before DoModal, which blocks until the sheet ends. What the answer sees is
    // stored in locals and checked afterwards, when the dialog is no longer up.
    ModalAnswers answers([&](QDialog* d) {
        title = d->windowTitle();
        auto* tabs = d->findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        noApply = !Button(d, ID_APPLY_NOW);
        noHelp = !Button(d, IDHELP_BUTTON);
        // A page has a window only once it is made, so the handles tell which pages exist: the
        // start page does, the first one not yet.
        secondMade = two.m_hWnd && !one.m_hWnd && sheet.GetActiveIndex() == 1;
        // The change of tab makes the page at once, which lets the next line look at its window
        // without running events.
        tabs->setCurrentIndex(0);
        firstMadeLater = one.m_hWnd != nullptr && sheet.GetActivePage() == &one;
        Button(d, IDCANCEL)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(title, QString::fromUtf8("背景"));
    EXPECT_EQ(tabTexts, QStringList({QString::fromUtf8("数目"), QString::fromUtf8("开关")}));
    EXPECT_TRUE(noApply);
    EXPECT_TRUE(noHelp);
    EXPECT_TRUE(secondMade);
    EXPECT_TRUE(firstMadeLater);
    EXPECT_EQ(one.inits, 1);
    EXPECT_EQ(two.inits, 1);
    EXPECT_EQ(two.activations, 1);
    EXPECT_EQ(one.cancels, 1);
    EXPECT_EQ(two.cancels, 1);
    EXPECT_EQ(one.oks + two.oks, 0);
}

TEST_F(PropertySheetTest, APageThatRefusesItsDataIsNotLeftAndOkReachesEveryPageMade)
{
    // It uses the same dialog as the second page but is never shown, so it stands for a page that
    // must hear nothing at OK.
    CCountingPage never(9003);
    CPropertySheet sheet(CString::FromUtf8("页").GetString());
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&never);
    bool stayed = false;
    ModalAnswers answers([&](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        // 11 lies outside 0 to 10, so the attempt to change tabs must end back on tab 0, with the
        // second page still not made.
        ChildById<QLineEdit>(d, IDC_COUNT)->setText("11");
        tabs->setCurrentIndex(1);
        stayed = tabs->currentIndex() == 0 && sheet.GetActiveIndex() == 0 && !two.m_hWnd;
        ChildById<QLineEdit>(d, IDC_COUNT)->setText("7");
        // With 7 the same move succeeds, and leaving the page is what stores count. The box ticked
        // next is on a page that is not left before OK.
        tabs->setCurrentIndex(1);
        ChildById<QCheckBox>(d, IDC_VISIBLE)->setChecked(true);
        Button(d, IDOK)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(RecordedMessages().empty()) << "the range message";
    EXPECT_EQ(one.count, 7);
    EXPECT_EQ(two.visible, 1) << "the shown page's data is taken at OK";
    EXPECT_EQ(one.oks, 1);
    EXPECT_EQ(two.oks, 1);
    // Counters only go up, so a sum of zero means that both are zero.
    EXPECT_EQ(never.inits + never.oks, 0);
}

TEST_F(PropertySheetTest, ApplyFollowsModifiedPages)
{
    CPropertySheet sheet(CString::FromUtf8("页").GetString());
    sheet.AddPage(&one);
    bool disabledFirst = false, enabledAfterChange = false, disabledAfterApply = false;
    int oksAfterApply = 0;
    ModalAnswers answers([&](QDialog* d) {
        QPushButton* apply = Button(d, ID_APPLY_NOW);
        disabledFirst = apply && !apply->isEnabled();
        one.SetModified();
        enabledAfterChange = apply->isEnabled();
        apply->click();
        // Read before Cancel is clicked, so the one OnOK counted can only come from the apply
        // button.
        oksAfterApply = one.oks;
        disabledAfterApply = !apply->isEnabled();
        Button(d, IDCANCEL)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledAfterChange);
    EXPECT_EQ(oksAfterApply, 1);
    EXPECT_TRUE(disabledAfterApply);
}

TEST_F(PropertySheetTest, RemovingTheShownPageShowsTheNext)
{
    CPropertySheet sheet(CString::FromUtf8("页").GetString());
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    int tabs = 0;
    bool secondShown = false;
    ModalAnswers answers([&](QDialog* d) {
        // Removing the shown page takes down its window but not the page object, whose counters
        // are still read after the sheet ends.
        sheet.RemovePage(0);
        tabs = d->findChild<QTabWidget*>()->count();
        secondShown = sheet.GetActivePage() == &two && two.m_hWnd && !one.m_hWnd;
        Button(d, IDOK)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(one.oks, 0);
    EXPECT_EQ(two.oks, 1);
}

TEST(PropertySheet, ASheetWithoutPagesDoesNotOpen)
{
    // No answer is set up here, because the call must return -1 without a dialog ever waiting for
    // one.
    CPropertySheet sheet("x");
    EXPECT_EQ(sheet.DoModal(), -1);
}

} // namespace

// A wrapped control (here the tab bar, as when it had the focus) goes with
// the sheet's widgets, not before them: the tab widget may still lay itself
// out after the sheet ended.
TEST_F(PropertySheetTest, AWrappedTabBarOutlivesTheSheetsEndUntilItsWidgetsGo)
{
    CPropertySheet sheet(CString::FromUtf8("页").GetString());
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    // A QPointer turns null when its object is deleted, so these can be tested after the sheet
    // ends without touching a dead widget.
    QPointer<QTabWidget> tabs;
    QPointer<QTabBar> bar;
    ModalAnswers answers([&](QDialog* d) {
        tabs = d->findChild<QTabWidget*>();
        bar = tabs->tabBar();
        // Asking for the bar's CWnd is part of the setup, since the test needs the bar to have a
        // wrapper when the sheet ends.
        ASSERT_NE(CWnd::FromWidget(bar), nullptr);
        Button(d, IDCANCEL)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(bar) << "the bar went before its tab widget";
    // Widgets given to deleteLater go only when their deferred delete event is delivered, and
    // processEvents alone need not deliver it. Sending those events explicitly marks the point
    // before which both must live and after which both must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(tabs);
    EXPECT_FALSE(bar);
}
