// Dialogs from Designer layouts: data exchange by control id, checks,
// notifications, modal results, help, and the real message box.
#include "tests/SourceDir.h"
#include "UiTestSupport.h"

#include "platform/core/AppPaths.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBoxDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Drives one Designer layout through CFormatDlg and checks that its members and its Qt controls
// agree in both directions. The fixture registers the layout folder and empties the recorded
// messages first; a test then calls Create or DoModal, and only after that can Ctrl find a
// control. Modal tests queue their input on a zero timer before DoModal, because DoModal holds the
// test until the dialog ends. Refused input is read back from the recorded messages, while the
// real message boxes are built and inspected without being run.
constexpr UINT IDD_FORMAT = 9001;
// These ids must match the ones the layout gives its controls. The radio ids run in button order:
// DDX_Radio is given only IDC_LEFT, and the tests expect index 1 to be the centre button and 2 the
// right one.
constexpr int IDC_NAME = 1001, IDC_COUNT = 1002, IDC_RATIO = 1003, IDC_VISIBLE = 1004, IDC_LEFT = 1005,
              IDC_CENTER = 1006, IDC_RIGHT = 1007, IDC_FONT = 1008, IDC_SIZE = 1009;

// The starting values below are the ones the tests expect to see in the controls after loading, so
// changing one means changing the expectations too.
class CFormatDlg : public CDialog {
public:
    CString name = CString::FromUtf8("表一");
    // Lies above 99, the maximum a QSpinBox starts with, so it survives loading only if the range
    // is widened before the value is set.
    int count = 300;
    double ratio = 1.25;
    int visible = 1;
    // Zero-based index into the radio group: 2 is IDC_RIGHT, and -1 means that no button is
    // checked.
    int align = 2;
    int font = 1;
    CString size = "12";
    int visibleClicks = 0;
    int nameChanges = 0;

    CFormatDlg() : CDialog(IDD_FORMAT)
    {
        MapNotify(BN_CLICKED, IDC_VISIBLE, &CFormatDlg::OnVisible);
        MapNotify(EN_CHANGE, IDC_NAME, &CFormatDlg::OnNameChange);
        // Names the popup text file. The help button opens the page with the same base name, so
        // this topic leads to Web/dlg_test.html.
        SetHelpTopic("::/Web/dlg_test.txt", kPopups);
    }
    // One list serves both directions: UpdateData(FALSE) shows the members and UpdateData(TRUE)
    // reads them back. Each check follows the exchange of its own member, so on reading it tests
    // the value just taken from the control.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, name);
        // The 8 counts GBK bytes, so eight Latin letters fit but only four Chinese characters.
        DDV_MaxChars(pDX, name, 8);
        DDX_Text(pDX, IDC_COUNT, count);
        // On loading, this range also becomes the spin box's own, so its maximum turns into 500.
        DDV_MinMaxInt(pDX, count, 0, 500);
        DDX_Text(pDX, IDC_RATIO, ratio);
        DDX_Check(pDX, IDC_VISIBLE, visible);
        DDX_Radio(pDX, IDC_LEFT, align);
        DDX_CBIndex(pDX, IDC_FONT, font);
        DDX_CBString(pDX, IDC_SIZE, size);
    }
    void OnVisible() { ++visibleClicks; }
    void OnNameChange() { ++nameChanges; }

    // Gives null both for an unknown id and for a widget of another class. Callers that use the
    // result at once rely on the layout having that id with that class.
    template <class T>
    T* Ctrl(int id) const
    {
        CWnd* w = GetDlgItem(id);
        return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
    }

    // Pairs of control id and popup topic number, closed by a pair of zeros. IDC_COUNT has no
    // pair, and the help test depends on that.
    static constexpr DWORD kPopups[] = {IDC_NAME, 1, IDC_FONT, 3, 0, 0};
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDialogSearchPath((std::string(TestSourceDir()) + "/tests/ui/dialogs").c_str());
        // Messages are recorded outside the fixture, so those of an earlier test would otherwise
        // still be there for LastMessage.
        ClearRecordedMessages();
    }
    // Only a dialog left open by Create needs destroying; after DoModal the handle is already
    // null.
    void TearDown() override
    {
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
    // Gives an empty string when nothing was recorded, so an absent message fails the comparison
    // instead of reading the back of an empty list.
    CString LastMessage() const
    {
        const auto all = RecordedMessages();
        return all.empty() ? CString() : all.back().text;
    }
    CFormatDlg dlg;
};

TEST_F(DialogTest, LoadingFillsTheControlsById)
{
    // Create runs the exchange itself, which is why the controls are filled without a call to
    // UpdateData.
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    EXPECT_EQ(dlg.Ctrl<QLineEdit>(IDC_NAME)->text(), QString::fromUtf8("表一"));
    EXPECT_EQ(dlg.Ctrl<QSpinBox>(IDC_COUNT)->value(), 300); // not clamped by the spin's default range
    EXPECT_EQ(dlg.Ctrl<QSpinBox>(IDC_COUNT)->maximum(), 500); // the check's range
    EXPECT_EQ(dlg.Ctrl<QLineEdit>(IDC_RATIO)->text(), QString("1.25"));
    EXPECT_TRUE(dlg.Ctrl<QCheckBox>(IDC_VISIBLE)->isChecked());
    EXPECT_TRUE(dlg.Ctrl<QRadioButton>(IDC_RIGHT)->isChecked());
    EXPECT_FALSE(dlg.Ctrl<QRadioButton>(IDC_LEFT)->isChecked());
    EXPECT_EQ(dlg.Ctrl<QComboBox>(IDC_FONT)->currentIndex(), 1);
    EXPECT_EQ(dlg.Ctrl<QComboBox>(IDC_SIZE)->currentText(), QString("12"));
    CString title;
    dlg.GetDlgItemText(IDC_NAME, title);
    EXPECT_EQ(title, CString::FromUtf8("表一"));
}

TEST_F(DialogTest, DataRoundTripsThroughTheControls)
{
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    dlg.Ctrl<QLineEdit>(IDC_NAME)->setText(QString::fromUtf8("销售表"));
    dlg.Ctrl<QSpinBox>(IDC_COUNT)->setValue(42);
    // The blanks around the number must be skipped: this text has to read as -0.5 and not be
    // refused.
    dlg.Ctrl<QLineEdit>(IDC_RATIO)->setText(" -0.5 ");
    dlg.Ctrl<QCheckBox>(IDC_VISIBLE)->setChecked(false);
    // Checking one button of the group unchecks the right one, so the saved index goes from 2 to
    // 1.
    dlg.Ctrl<QRadioButton>(IDC_CENTER)->setChecked(true);
    dlg.Ctrl<QComboBox>(IDC_FONT)->setCurrentIndex(2);
    dlg.Ctrl<QComboBox>(IDC_SIZE)->setEditText("13");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, CString::FromUtf8("销售表"));
    EXPECT_EQ(dlg.count, 42);
    EXPECT_DOUBLE_EQ(dlg.ratio, -0.5);
    EXPECT_EQ(dlg.visible, 0);
    EXPECT_EQ(dlg.align, 1);
    EXPECT_EQ(dlg.font, 2);
    EXPECT_EQ(dlg.size, CString("13"));

    // And back: what was saved shows again.
    dlg.name = "x";
    // No button has this index, so showing it must clear the whole group, including the centre
    // button checked above.
    dlg.align = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.Ctrl<QLineEdit>(IDC_NAME)->text(), QString("x"));
    for (int id : {IDC_LEFT, IDC_CENTER, IDC_RIGHT})
        EXPECT_FALSE(dlg.Ctrl<QRadioButton>(id)->isChecked());
}

TEST_F(DialogTest, RefusedValuesKeepTheDialogOpenWithAMessage)
{
    struct Case {
        int id;
        QString text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {IDC_RATIO, "1.5x", "请输入一个数。"},
        {IDC_RATIO, "", "请输入一个数。"},
        // Five Chinese characters are ten GBK bytes: more than eight.
        {IDC_NAME, QString::fromUtf8("一二三四五"), "请输入不超过 8 个字符。"},
    };
    // Each case gets a fresh dialog, so the text refused in one case cannot also stop the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CFormatDlg d;
        ASSERT_TRUE(d.Create(IDD_FORMAT));
        // Cleared after Create, so the message found below can only come from reading the
        // controls.
        ClearRecordedMessages();
        if (c.id == IDC_NAME)
            d.Ctrl<QLineEdit>(IDC_NAME)->setValidator(nullptr); // text pasted past the limit
        d.Ctrl<QLineEdit>(c.id)->setText(c.text);
        EXPECT_FALSE(d.UpdateData(TRUE));
        EXPECT_EQ(LastMessage(), CString::FromUtf8(c.message));
        d.DestroyWindow();
    }
}

TEST_F(DialogTest, LengthLimitCountsGbkBytesWhileTyping)
{
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    QLineEdit* edit = dlg.Ctrl<QLineEdit>(IDC_NAME);
    // The test installs no validator itself: it comes from the DDV_MaxChars check that ran while
    // the dialog was created.
    ASSERT_NE(edit->validator(), nullptr);
    // validate takes its text and position by non-const reference, so both must be named
    // variables. Four characters make eight GBK bytes and just fit; five make ten.
    QString four = QString::fromUtf8("一二三四");
    QString five = QString::fromUtf8("一二三四五");
    int pos = 0;
    EXPECT_EQ(edit->validator()->validate(four, pos), QValidator::Acceptable);
    EXPECT_EQ(edit->validator()->validate(five, pos), QValidator::Invalid);
}

TEST_F(DialogTest, ControlsNotifyTheDialog)
{
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    // Filling the control may already count as a change, so the test measures from here and not
    // from zero.
    const int changesAfterLoad = dlg.nameChanges;
    // click() is needed because setChecked() changes the box without emitting the clicked signal.
    dlg.Ctrl<QCheckBox>(IDC_VISIBLE)->click();
    // Setting the whole text is one change, not one for each letter.
    dlg.Ctrl<QLineEdit>(IDC_NAME)->setText("abc");
    EXPECT_EQ(dlg.visibleClicks, 1);
    EXPECT_EQ(dlg.nameChanges, changesAfterLoad + 1);
}

TEST_F(DialogTest, ModalDialogAnswersTheButtonPressed)
{
    // The timer fires only once the modal loop runs, and by then the controls exist. Input given
    // before DoModal would find none.
    QTimer::singleShot(0, [this] {
        dlg.Ctrl<QSpinBox>(IDC_COUNT)->setValue(7);
        dlg.Ctrl<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 7);
    // DoModal has destroyed the window by the time it returns, yet the members keep what OK
    // stored.
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    CFormatDlg other;
    QTimer::singleShot(0, [&other] {
        other.Ctrl<QSpinBox>(IDC_COUNT)->setValue(9);
        other.Ctrl<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_EQ(other.count, 300); // cancelled: nothing taken

    // OK with a refused value keeps the dialog open; Esc then cancels.
    CFormatDlg third;
    QTimer::singleShot(0, [&third] {
        third.Ctrl<QLineEdit>(IDC_RATIO)->setText("bad");
        third.Ctrl<QPushButton>(IDOK)->click();
        EXPECT_TRUE(third.GetWidget()->isVisible());
        // Queued from inside the first callback, so it runs after the refused OK has been dealt
        // with. reject() is what QDialog does on Esc.
        QTimer::singleShot(0, [&third] { static_cast<QDialog*>(third.GetWidget())->reject(); });
    });
    EXPECT_EQ(third.DoModal(), IDCANCEL);
}

// "名称[&N]" underlines N and leads to the control after the label, as in the
// dialog templates; Esc cancels the dialog rather than blanking its layout.
TEST_F(DialogTest, MnemonicLabelsLeadToTheirControlAndEscCancels)
{
    QTimer::singleShot(0, [this] {
        auto* label = dlg.GetWidget()->findChild<QLabel*>("nameLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), dlg.Ctrl<QLineEdit>(IDC_NAME));
        // Esc goes to a control inside the dialog, as it would from the keyboard, so the key has
        // to find its way up from the spin box.
        QWidget* focus = dlg.Ctrl<QSpinBox>(IDC_COUNT);
        focus->setFocus();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &esc);
    });
    // A dialog that stayed open is ended here with a result no button gives;
    // the timer goes with the test, so it never fires into a later one.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [this] {
        // If the dialog has already closed there is no widget to end. Otherwise DoModal returns -5
        // and the expectation below fails instead of the test hanging.
        if (dlg.m_hWnd)
            static_cast<QDialog*>(dlg.GetWidget())->done(-5);
    });
    stuck.start(2000);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, MissingLayoutFailsDoModal)
{
    CDialog missing(4242);
    // The result -1 differs from both IDOK and IDCANCEL, so a caller can tell a failed load from a
    // button. No timer is queued because no loop should start.
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, HelpButtonOpensTheTopicPageAndControlsShowPopups)
{
    const CString page = UserDataPath("help/Web/dlg_test.html");
    const CString popups = UserDataPath("help/Web/dlg_test.txt");
    ASSERT_FALSE(page.IsEmpty());
    {
        // The inner block closes both files at its end, which flushes them before the help code
        // reads them.
        QFile f(page.ToQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
        QFile t(popups.ToQString());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // A ".topic" line with a number starts each text, which runs to the next such line. Topic
        // 3 keeps the break between its two lines but loses the last one.
        t.write(".topic 1\n\xE8\xA1\xA8\xE5\x90\x8D\n.topic 3\nFont name\nof the text\n");
    }
    CString opened;
    // The opener is shared and this one refers to a local string, so the previous opener must be
    // put back before the test ends.
    HelpOpener old = SetHelpOpener([&opened](const CString& path) {
        opened = path;
        return true;
    });
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    dlg.Ctrl<QPushButton>(IDHELP_BUTTON)->click();
    EXPECT_EQ(opened, page);
    EXPECT_EQ(HelpPopupText("::/Web/dlg_test.txt", 1), CString::FromUtf8("表名"));
    EXPECT_EQ(HelpPopupText("::/Web/dlg_test.txt", 3), CString("Font name\nof the text"));
    // The file has topics 1 and 3 only; an unknown number gives an empty text.
    EXPECT_TRUE(HelpPopupText("::/Web/dlg_test.txt", 2).IsEmpty());
    EXPECT_FALSE(dlg.ShowControlHelp(IDC_COUNT, 0, 0)); // not in the table

    // A topic without a page does nothing; a name leaving the folder is refused.
    opened.Empty();
    EXPECT_FALSE(OpenHelpTopic("::/Web/none.txt"));
    EXPECT_TRUE(HelpPagePath("::/../../help/Web/dlg_test.txt").IsEmpty());
    // The string was emptied first, so this shows that neither call above reached the opener.
    EXPECT_TRUE(opened.IsEmpty());
    SetHelpOpener(old);
}

TEST(MessageBoxDialogTest, ButtonsAreChineseWithTheRequestedDefault)
{
    struct Case {
        UINT type;
        std::vector<QString> texts;
        int defaultResult;
        // The button Esc stands for: Cancel where there is one, No for a yes/no box, and OK when
        // it is the only button.
        int escapeResult;
    };
    const std::vector<Case> cases = {
        {MB_OK, {"确定"}, IDOK, IDOK},
        {MB_OKCANCEL, {"确定", "取消"}, IDOK, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {"是(&Y)", "否(&N)"}, IDNO, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"是(&Y)", "否(&N)", "取消"}, IDCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, {"重试(&R)", "取消"}, IDRETRY, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MessageBoxRequest req;
        req.text = CString::FromUtf8("保存修改吗？");
        req.type = c.type;
        std::unique_ptr<QMessageBox> box(MessageBoxDialog::Build(req));
        std::vector<QString> texts;
        // Walks the ids in the order MessageBoxButtons gives them, because Qt may list its buttons
        // in another order. The "result" property ties each button to its id.
        for (int id : MessageBoxButtons(c.type))
            for (QAbstractButton* b : box->buttons())
                if (b->property("result").toInt() == id)
                    texts.push_back(b->text());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(box->defaultButton()->property("result").toInt(), c.defaultResult);
        EXPECT_EQ(box->escapeButton()->property("result").toInt(), c.escapeResult);
        EXPECT_EQ(box->text(), QString::fromUtf8("保存修改吗？"));
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Vantu")) << "the program's title, string 57344";
    }
}

// A box asked for without an icon shows the one its buttons suggest; one
// asked for with an icon shows that one.
TEST(MessageBoxDialogTest, EveryBoxCarriesAnIcon)
{
    const struct {
        UINT type;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK, QMessageBox::Warning},
        {MB_OKCANCEL, QMessageBox::Warning},
        {MB_YESNO, QMessageBox::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::Question},
        {MB_OK | MB_ICONHAND, QMessageBox::Critical},
        {MB_YESNO | MB_ICONASTERISK, QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        MessageBoxRequest req;
        req.text = CString::FromUtf8("库存不足");
        req.type = c.type;
        std::unique_ptr<QMessageBox> box(MessageBoxDialog::Build(req));
        EXPECT_EQ(box->icon(), c.icon);
        // Checks the picture as well as the kind, since a box can report a kind of icon and still
        // have nothing to draw.
        EXPECT_FALSE(box->iconPixmap().isNull());
    }
}

} // namespace

namespace {

// A modal dialog gets WM_KICKIDLE while its loop waits, in place of the application's idle.
class KickDlg : public CFormatDlg {
public:
    std::vector<LPARAM> kicks;
    KickDlg() { MapMessage(WM_KICKIDLE, &KickDlg::OnKickIdle); }
    // The count rises by one with each kick. Returning TRUE asks for another, so it runs 0, 1, 2,
    // and the third kick ends the dialog; nothing else in the test would.
    LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        kicks.push_back(count);
        if (count == 2)
            EndDialog(IDCANCEL);
        return TRUE;
    }
};

TEST_F(DialogTest, ModalLoopKicksTheDialogAtIdle)
{
    KickDlg kick;
    EXPECT_EQ(kick.DoModal(), IDCANCEL);
    // At least three, not exactly three: the test does not rule out a further kick after
    // EndDialog.
    ASSERT_GE(kick.kicks.size(), 3u);
    EXPECT_EQ(kick.kicks[0], 0);
    EXPECT_EQ(kick.kicks[2], 2);
}

// A drawn window inside a dialog leaves Tab to the dialog unless it asks for it.
class KeyPad : public CWnd {
public:
    UINT dlgCode = 0;
    std::vector<UINT> keys;
    UINT OnGetDlgCode() override { return dlgCode; }
    void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
};

TEST_F(DialogTest, TabGoesToTheDialogUnlessTheWindowWantsIt)
{
    ASSERT_TRUE(dlg.Create(IDD_FORMAT));
    KeyPad pad;
    // The window lies in the dialog as a tab stop, so Tab has somewhere to leave from.
    ASSERT_TRUE(pad.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(200, 150, 260, 200), &dlg, 1500));
    ASSERT_TRUE(ShowFocused(pad));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(pad.GetClientWidget(), &tab);
    EXPECT_TRUE(pad.keys.empty());
    EXPECT_NE(CWnd::GetFocus(), &pad);

    pad.dlgCode = DLGC_WANTTAB;
    // The first Tab moved the focus away, so it must come back before the second is sent.
    pad.SetFocus();
    QKeyEvent tab2(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(pad.GetClientWidget(), &tab2);
    // Exactly one key: the second Tab arrived and the first left no trace.
    EXPECT_EQ(pad.keys, (std::vector<UINT>{VK_TAB}));
    // The pad is a local that goes before TearDown destroys its parent, so its window is ended
    // here.
    pad.DestroyWindow();
}

} // namespace

namespace {

TEST_F(DialogTest, ExchangeNamingAMissingControlFailsWithoutCrashing)
{
    struct Broken : CDialog {
        CString text;
        Broken() : CDialog(IDD_FORMAT) {}
        void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 9999, text); }
    } broken;
    // Creation succeeds although the exchange names id 9999, which the layout lacks; only reading
    // back reports the failure.
    ASSERT_TRUE(broken.Create(IDD_FORMAT));
    EXPECT_FALSE(broken.UpdateData(TRUE));
    broken.DestroyWindow();
}

} // namespace
