// The small dialogs of the trend chart, loaded from the program's layouts:
// what they show at opening and what their OK hands back or refuses.
#include "dialogs/DlgParamForTrend.h"
#include "dialogs/DlgTrendFromReclist.h"
#include "dialogs/DlgTrendFromStat.h"
#include "dialogs/DlgTrendTitle.h"
#include "dialogs/DlgYAxis.h"
#include "platform/dao/DaoConstants.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {

// Null comes back for an unknown id as well as for a control whose widget is of another Qt class,
// so T has to match what the layout creates. The tests use the result directly.
template <class T> T* TrendCtrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// A control that is not in the layout counts as disabled. The tests also expect true for the same
// id at some point, which shows that the control exists.
bool TrendEnabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->IsWindowEnabled(); }

// setText emits textChanged but not textEdited, so an OK button that reacts to this call is not
// relying on textEdited.
void TrendType(CDialog& dlg, int id, const char* text) { TrendCtrl<QLineEdit>(dlg, id)->setText(QString::fromUtf8(text)); }

// Copied into a vector so that a whole list of checks can be compared in one expectation.
std::vector<unsigned> Values(const CUIntArray& a)
{
    std::vector<unsigned> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

} // namespace

TEST(TrendDialogs, TheStatisticsTrendReturnsItsTitleAndPassesTheHiddenTextsThrough)
{
    CDlgTrendFromStat dlg;
    // The members are filled before Create, which is when the dialog puts them into its controls.
    dlg.m_strTitle = G("销量走势");
    dlg.m_strCondition = G("[年]=2026");
    ASSERT_TRUE(dlg.Create(CDlgTrendFromStat::IDD));
    EXPECT_EQ(TrendCtrl<QLineEdit>(dlg, CDlgTrendFromStat::IDC_TITLE)->text().toStdString(), "销量走势");
    EXPECT_FALSE(TrendCtrl<QLineEdit>(dlg, CDlgTrendFromStat::IDC_CONDITION)->isVisible());
    TrendType(dlg, CDlgTrendFromStat::IDC_TITLE, "月销量");
    dlg.OnOK();
    EXPECT_EQ(U(dlg.m_strTitle), "月销量");
    // The condition was given before Create and its control is hidden; OK has to hand back the
    // same text, not an empty one.
    EXPECT_EQ(U(dlg.m_strCondition), "[年]=2026");
    EXPECT_TRUE(dlg.m_strSaveName.IsEmpty());
    dlg.DestroyWindow();
}

TEST(TrendDialogs, TheTitleDialogTakesOnlyAChangedTitle)
{
    // The text holds a backslash and the letter n, not a line break, so a single-line edit can
    // show a title of two lines.
    CDlgTrendTitle dlg(G("第一行\\n第二行"));
    ASSERT_TRUE(dlg.Create(CDlgTrendTitle::IDD));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(U(caption), "走势图标题");
    EXPECT_EQ(TrendCtrl<QLineEdit>(dlg, CDlgTrendTitle::IDC_TITLE)->text().toStdString(), "第一行\\n第二行");
    // The edit still equals the title passed in, so there is nothing to accept yet; the next step
    // types another text and OK opens.
    EXPECT_FALSE(TrendEnabled(dlg, IDOK));
    TrendType(dlg, CDlgTrendTitle::IDC_TITLE, "新标题");
    EXPECT_TRUE(TrendEnabled(dlg, IDOK));
    dlg.OnOK();
    EXPECT_EQ(U(dlg.m_strTitle), "新标题");
    dlg.DestroyWindow();
}

// Names that share a key are one column: checked as x it leaves the y
// list, and OK needs one of each.
TEST(TrendDialogs, TheRecordListTrendKeepsAColumnOnOneAxis)
{
    CDlgTrendFromReclist dlg;
    for (const char* name : {"日期", "店", "金额"})
        dlg.m_saXNames.Add(G(name));
    for (const char* name : {"店", "金额", "件数"})
        dlg.m_saYNames.Add(G(name));
    // The keys run parallel to the names: 店 has key 2 and 金额 key 3 in both lists, while 日期 (1) is
    // found among the x names and 件数 (4) among the y names.
    for (UINT key : {1u, 2u, 3u})
        dlg.m_aXKeys.Add(key);
    for (UINT key : {2u, 3u, 4u})
        dlg.m_aYKeys.Add(key);
    ASSERT_TRUE(dlg.Create(CDlgTrendFromReclist::IDD));
    EXPECT_EQ(TrendCtrl<QLineEdit>(dlg, CDlgTrendFromReclist::IDC_TITLE)->text().toStdString(), "标题1");
    EXPECT_FALSE(TrendEnabled(dlg, IDOK));
    // SetCheck is called from code here, so SyncChecks follows by hand to settle shared columns
    // and refresh OK.
    dlg.XNames().SetCheck(0, 1);
    dlg.YNames().SetCheck(1, 1); // 金额 as a value
    dlg.SyncChecks();
    EXPECT_TRUE(TrendEnabled(dlg, IDOK));
    dlg.XNames().SetCheck(2, 1); // 金额 along the axis leaves the values
    dlg.SyncChecks();
    // Key 3 is now checked on both sides, so y row 1 is cleared. X stands at {1,0,1} and Y at
    // {0,0,0}, which leaves no value and closes OK again.
    EXPECT_EQ(dlg.YNames().GetCheck(1), 0);
    EXPECT_FALSE(TrendEnabled(dlg, IDOK));
    dlg.YNames().SetCheck(0, 1); // 店 as a value leaves the axis
    dlg.XNames().SetCheck(1, 1);
    // Key 2 is checked in both lists before a single sync, so the order of looking decides: x
    // keeps 店, and the lists become {1,1,1} and {0,0,0}.
    dlg.SyncChecks();
    EXPECT_EQ(dlg.XNames().GetCheck(1), 1) << "checked together: the x check is looked at first";
    EXPECT_EQ(dlg.YNames().GetCheck(0), 0);
    // 件数 has no twin among the x names, so its check stays and supplies the value that OK needs.
    dlg.YNames().SetCheck(2, 1);
    dlg.SyncChecks();
    TrendType(dlg, CDlgTrendFromReclist::IDC_TABLE, "SELECT * FROM 日销");
    dlg.OnOK();
    // The results run parallel to the names, one number for each row, 1 for checked and 0 for not.
    EXPECT_EQ(Values(dlg.m_aXChecks), (std::vector<unsigned>{1, 1, 1}));
    EXPECT_EQ(Values(dlg.m_aYChecks), (std::vector<unsigned>{0, 0, 1}));
    EXPECT_EQ(U(dlg.m_strTable), "SELECT * FROM 日销");
    dlg.DestroyWindow();
}

TEST(TrendDialogs, ParametersShowTheCurrentColoursAndRefuseWidthsOutOfRange)
{
    // The two accepted rows sit on the limits: 2 and 100 for the step, 30 and 300 for the unit
    // width, 0.1 and 5 for the line width. Each refused row breaks one limit (1, 301 or 5.5) and
    // keeps the other two values in range, so the refusal can be traced to that field.
    struct Case {
        const char* xStep;
        const char* unit;
        const char* line;
        bool taken;
    } cases[] = {
        {"2", "30", "0.1", true},   {"100", "300", "5", true}, {"1", "60", "1.5", false},
        {"30", "301", "1.5", false}, {"30", "60", "5.5", false},
    };
    for (const Case& c : cases) {
        // The recorder is new for each case, so its boxes come from this case's dialog alone.
        MessageRecorder messages;
        CDlgParamForTrend dlg;
        dlg.m_crGrid = RGB(255, 0, 0);
        dlg.m_nGridStyle = 2;
        ASSERT_TRUE(dlg.Create(CDlgParamForTrend::IDD));
        auto* grid = TrendCtrl<QComboBox>(dlg, CDlgParamForTrend::IDC_GRID_COLOUR);
        // An index of -1 would mean that the combo box has no entry chosen for the red set above.
        EXPECT_GE(grid->currentIndex(), 0) << "the current colour is chosen";
        auto* style = TrendCtrl<QComboBox>(dlg, CDlgParamForTrend::IDC_GRID_STYLE);
        ASSERT_EQ(style->count(), 6);
        EXPECT_EQ(style->currentText().toStdString(), "点状虚线");
        TrendType(dlg, CDlgParamForTrend::IDC_X_STEP, c.xStep);
        TrendType(dlg, CDlgParamForTrend::IDC_UNIT_WIDTH, c.unit);
        TrendType(dlg, CDlgParamForTrend::IDC_LINE_WIDTH, c.line);
        dlg.OnOK();
        // A box appears exactly when the values are refused.
        EXPECT_EQ(messages.boxes.empty(), c.taken) << c.xStep << " " << c.unit << " " << c.line;
        if (c.taken) {
            EXPECT_EQ(dlg.m_nXStep, std::atoi(c.xStep));
            EXPECT_EQ(dlg.m_nUnitWidth, std::atoi(c.unit));
            // 0.1 has no exact binary form, so the widths are compared as floats with a small
            // tolerance.
            EXPECT_FLOAT_EQ(dlg.m_fLineWidth, float(std::atof(c.line)));
        }
        dlg.DestroyWindow();
    }
}

TEST(TrendDialogs, AColourIsTakenWhenItsChoiceEnds)
{
    CDlgParamForTrend dlg;
    ASSERT_TRUE(dlg.Create(CDlgParamForTrend::IDD));
    auto* line = TrendCtrl<QComboBox>(dlg, CDlgParamForTrend::IDC_LINE_COLOUR);
    ASSERT_GT(line->count(), 2);
    line->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice. Without this
    // line the dialog would not learn of the new colour.
    emit line->activated(1);
    EXPECT_NE(dlg.m_crLine, COLORREF(0)) << "entry 1 is no black";
    dlg.DestroyWindow();
}

TEST(TrendDialogs, TheYAxisFormatsFollowTheSeriesType)
{
    // The two integer types are checked for the entry [无] at the top. A null first text skips that
    // check, and for dbText there is no list to look into.
    struct Case {
        int daoType;
        const char* current;
        bool list;
        const char* first;
    } cases[] = {
        {dbLong, "千位分隔符", true, "[无]"},
        {dbInteger, "", true, "[无]"},
        {dbDouble, "", true, nullptr},
        {dbText, "", false, nullptr},
    };
    for (const Case& c : cases) {
        CDlgYAxis dlg(G("金额"), G("销售额"), G(c.current), c.daoType);
        ASSERT_TRUE(dlg.Create(CDlgYAxis::IDD));
        auto* formats = TrendCtrl<QComboBox>(dlg, CDlgYAxis::IDC_FORMAT);
        EXPECT_EQ(formats->isEnabled(), c.list) << c.daoType;
        // The list is filled exactly when it is enabled; for a text series it is both disabled and
        // empty.
        EXPECT_EQ(formats->count() > 0, c.list) << c.daoType;
        if (c.first) {
            EXPECT_EQ(formats->itemText(0).toStdString(), c.first);
        }
        // An empty format shows as empty text even where the list starts with [无]; the first entry
        // is not chosen in its place.
        EXPECT_EQ(formats->currentText().toStdString(), c.current) << c.daoType;
        EXPECT_TRUE(TrendCtrl<QLineEdit>(dlg, CDlgYAxis::IDC_NAME)->isReadOnly());
        TrendType(dlg, CDlgYAxis::IDC_ALIAS, "营业额");
        dlg.OnOK();
        EXPECT_EQ(U(dlg.m_strAlias), "营业额");
        // No format was picked, so OK returns the one passed in, while the alias takes the typed
        // text.
        EXPECT_EQ(U(dlg.m_strFormat), c.current) << c.daoType;
        dlg.DestroyWindow();
    }
}
