// Commands: routing from the frame through view and document to the
// application, update handlers on menus and tool bars, accelerators and idle.
#include "UiTestSupport.h"

#include "platform/ui/Accelerator.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBoxDialog.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_COPY = 32800;
constexpr UINT ID_PASTE = 32801;
constexpr UINT ID_BOLD = 32802;
constexpr UINT ID_ORPHAN = 32803; // no handler anywhere
// Both ends of the range are mapped to one handler in TestDoc, which gets the id as its argument:
// id 3584 + 10 is logged as "doc field 3594".
constexpr UINT ID_FIELD_FIRST = 3584;
constexpr UINT ID_FIELD_LAST = 4095;
constexpr UINT ID_ABOUT = 32900;

// The handlers below append to this shared log as they run, so a test reads from it both who
// handled a command and in what order. SetUp empties it, otherwise entries of an earlier test
// would show up in the next one.
std::vector<std::string> g_log;

class TestDoc : public CDocument {
public:
    // Read when the update handler runs. Changing it alters no button or menu item by itself: a
    // button needs an idle pass after it, a menu item needs its menu opened.
    BOOL canPaste = FALSE;
    TestDoc()
    {
        MapCommand(ID_COPY, &TestDoc::OnCopy);
        MapCommand(ID_PASTE, &TestDoc::OnPaste);
        MapUpdateUI(ID_PASTE, &TestDoc::OnUpdatePaste);
        MapCommandRange(ID_FIELD_FIRST, ID_FIELD_LAST, &TestDoc::OnField);
    }
    void OnCopy() { g_log.push_back("doc copy"); }
    void OnPaste() { g_log.push_back("doc paste"); }
    void OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(canPaste); }
    void OnField(UINT id) { g_log.push_back("doc field " + std::to_string(id)); }
};

// The toggle and its check mark share one flag: the command flips it, and the update handler
// reports it at the next idle pass or menu opening.
class TestView : public CView {
public:
    bool bold = false;
    TestView()
    {
        MapCommand(ID_BOLD, &TestView::OnBold);
        MapUpdateUI(ID_BOLD, &TestView::OnUpdateBold);
    }
    void OnDraw(CDC*) override {}
    void OnBold()
    {
        bold = !bold;
        g_log.push_back("view bold");
    }
    void OnUpdateBold(CCmdUI* pCmdUI) { pCmdUI->SetCheck(bold); }
};

// A derived view takes over one command of its base.
class DerivedView : public TestView {
public:
    // The base constructor has already mapped ID_BOLD, and this adds ID_COPY. A plain TestView has
    // no handler for ID_COPY and lets it go on to the document; this view stops it and logs "view
    // copy".
    DerivedView() { MapCommand(ID_COPY, &DerivedView::OnCopyHere); }
    void OnCopyHere() { g_log.push_back("view copy"); }
};

class TestApp : public CWinApp {
public:
    // Holds the count of each OnIdle call, the tests' direct calls included. Tests that compare it
    // clear it first.
    std::vector<LONG> idleCounts;
    std::vector<UINT> seen; // messages PreTranslateMessage saw
    int droppedItem = 0;
    TestApp()
    {
        MapCommand(ID_ABOUT, &TestApp::OnAbout);
        // The notification is matched by its code and by the sender's id; the tool bar is created
        // in SetUp without an id of its own.
        MapNotifyHdr(TBN_DROPDOWN, AFX_IDW_TOOLBAR, &TestApp::OnDropDown);
    }
    void OnDropDown(NMHDR* hdr, intptr_t* result)
    {
        // NMHDR is the first member of NMTOOLBAR, so for this notification code the header pointer
        // also points to the whole structure, which holds the button's command id.
        droppedItem = reinterpret_cast<NMTOOLBAR*>(hdr)->iItem;
        *result = 0;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Records only. FALSE lets the message go on to its normal handling, so watching does not
        // change what the tests see.
        seen.push_back(pMsg->message);
        return FALSE;
    }
    void OnAbout() { g_log.push_back("app about"); }
    BOOL OnIdle(LONG lCount) override
    {
        // Noted before the base class runs, so the last call, the one that returns FALSE, is in
        // the list too.
        idleCounts.push_back(lCount);
        if (CWinApp::OnIdle(lCount))
            return TRUE;
        // TRUE asks for another call with the next count. Once the base has no more work, counts
        // up to 3 ask for more and 4 does not, which makes a full round 0, 1, 2, 3, 4.
        return lCount < 4; // the program's own phases 2..4
    }
};

// The first field is the depth: 0 starts a popup, 1 puts the entry into the popup above it. The
// tests address entries by position and separators count, so in the first popup copy is 0, paste
// 1, the separator 2, bold 3 and the orphan 4. Inserting an entry here shifts those numbers.
const MenuItemTemplate kMenu[] = {
    {0, 0, "编辑(&E)", MF_POPUP},
    {1, ID_COPY, "复制(&C)\tCtrl+C"},
    {1, ID_PASTE, "粘贴(&P)\tCtrl+V"},
    {1, 0, nullptr, MF_SEPARATOR},
    {1, ID_BOLD, "粗体(&B)"},
    {1, ID_ORPHAN, "无人处理"},
    {0, 0, "帮助(&H)", MF_POPUP},
    {1, ID_ABOUT, "关于(&A)"},
};
// Button positions count the separator, picture numbers do not: bold is button 3 but has picture
// 2, and the orphan is button 4 with picture 3.
const UINT kButtons[] = {ID_COPY, ID_PASTE, ID_SEPARATOR, ID_BOLD, ID_ORPHAN};
// With FVIRTKEY the key is a virtual key code, so 'C' means the C key itself and not a typed
// character.
const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'C', WORD(ID_COPY)},
    {FVIRTKEY | FCONTROL, 'V', WORD(ID_PASTE)},
};
// One id names the menu, the accelerators and the tool bar, since LoadFrame is given a single id
// for what it loads.
constexpr UINT IDR_TEST = 700;

// The frame and the view are made on the heap and go with the frame's window, while the tool bar
// is deleted by the fixture. The application and the document are plain members: they are
// destroyed after TearDown, so they outlast the view that points to the document.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // The resources have to be registered before LoadFrame and LoadToolBar ask for them by id.
        // The null image gives the buttons no pictures; tests that need some set a strip
        // themselves.
        RegisterMenuResource(IDR_TEST, kMenu);
        RegisterAcceleratorResource(IDR_TEST, kKeys);
        RegisterToolBarResource(IDR_TEST, kButtons, QImage(), CSize(16, 15));
        frame = new CFrameWnd;
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(frame->LoadFrame(IDR_TEST, WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        view = new DerivedView;
        CCreateContext context;
        // The view gets its document through the create context. Commands it does not handle go on
        // to that document, and some tests put another one in its place for a while.
        context.m_pCurrentDoc = &doc;
        CRect rc;
        frame->GetClientRect(&rc);
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST, &context));
        // Commands sent to the frame go through its active view first. Without this neither the
        // view nor its document would be asked.
        frame->SetActiveView(view);
        toolbar = new CToolBar;
        ASSERT_TRUE(toolbar->Create(frame));
        ASSERT_TRUE(toolbar->LoadToolBar(IDR_TEST));
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes first, then the application's pointer to the frame is cleared because
        // the frame is deleted by now, and the tool bar object goes last.
        if (CWnd::FromHandle(frame->m_hWnd))
            frame->DestroyWindow(); // deletes frame and view
        app.m_pMainWnd = nullptr;
        delete toolbar;
    }
    // SendMessage returns after the handler has run, so the log can be checked at once. A zero
    // high word and a zero lParam make it look like a menu command.
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    // Both arguments are positions from 0, with separators counted: MenuItem(0, 3) is bold.
    QAction* MenuItem(int popup, int item)
    {
        CMenu* sub = frame->GetMenu()->GetSubMenu(popup);
        return sub->GetQMenu()->actions()[item];
    }
    // Emits the signal of an opening menu without showing it, so the update handlers run and no
    // popup has to be closed afterwards.
    void OpenMenu(int popup) { emit frame->GetMenu()->GetSubMenu(popup)->GetQMenu()->aboutToShow(); }
    // Looks the action up afresh on each call. SetButtonInfo can replace a button, so an action
    // kept from before such a change must not be used after it.
    QAction* Button(UINT id) { return toolbar->ButtonAction(toolbar->CommandToIndex(id)); }

    TestApp app;
    TestDoc doc;
    CFrameWnd* frame = nullptr;
    DerivedView* view = nullptr;
    CToolBar* toolbar = nullptr;
};

TEST_F(CommandTest, CommandsRouteViewDocumentFrameApplication)
{
    Command(ID_COPY);                // the view's own (derived) handler wins
    Command(ID_BOLD);                // the view's base class handler
    Command(ID_FIELD_FIRST + 10);    // a range, found in the document
    Command(ID_ABOUT);               // only the application handles it
    Command(ID_ORPHAN);              // nobody: nothing happens
    // Five commands leave four entries: the orphan adds none, and ID_COPY appears once, from the
    // view, although the document has a handler for it as well.
    EXPECT_EQ(g_log, (std::vector<std::string>{"view copy", "view bold", "doc field 3594", "app about"}));
}

TEST_F(CommandTest, CommandRoutedFromAViewReachesTheDocumentWhenTheViewHasNone)
{
    // This view has no window and belongs to no frame; OnCmdMsg is called directly, so only the
    // step from view to document is tested.
    TestView plain;
    plain.m_pDocument = &doc;
    plain.OnCmdMsg(ID_COPY, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"doc copy"}));
    // The pointer was set by hand and the view was never added to the document, so it is taken
    // away again before the view is destroyed.
    plain.m_pDocument = nullptr;
}

TEST_F(CommandTest, DisabledUpdateStateGreysMenuItemAndToolBarButtonAndBlocksTheCommand)
{
    doc.canPaste = FALSE;
    app.OnIdle(0); // tool bars update at idle
    OpenMenu(0);   // menu items update when their menu opens
    EXPECT_FALSE(Button(ID_PASTE)->isEnabled());
    EXPECT_FALSE(MenuItem(0, 1)->isEnabled());
    // Commands with a handler and no update handler are enabled; those with none are grey.
    EXPECT_TRUE(Button(ID_COPY)->isEnabled());
    EXPECT_TRUE(MenuItem(0, 0)->isEnabled());
    EXPECT_FALSE(Button(ID_ORPHAN)->isEnabled());
    EXPECT_FALSE(MenuItem(0, 4)->isEnabled());
    // A disabled command does not run, even from a key.
    Command(ID_PASTE);
    // The command was sent straight to the frame, past the grey button and the grey menu item, so
    // it is the routing itself that holds it back.
    EXPECT_TRUE(g_log.empty());

    doc.canPaste = TRUE;
    // Both refreshes are needed again, since the button and the menu item are updated on separate
    // occasions.
    app.OnIdle(0);
    OpenMenu(0);
    EXPECT_TRUE(Button(ID_PASTE)->isEnabled());
    EXPECT_TRUE(MenuItem(0, 1)->isEnabled());
    Command(ID_PASTE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"doc paste"}));
}

TEST_F(CommandTest, CheckStateReachesMenuAndButton)
{
    Command(ID_BOLD);
    app.OnIdle(0);
    OpenMenu(0);
    EXPECT_TRUE(Button(ID_BOLD)->isChecked());
    // Bold is entry 3 because the separator takes position 2.
    EXPECT_TRUE(MenuItem(0, 3)->isChecked());
}

TEST_F(CommandTest, MenuItemsAndToolButtonsSendTheirCommands)
{
    MenuItem(0, 0)->trigger(); // menu commands are posted, as the platform does
    EXPECT_TRUE(g_log.empty());
    // Delivers the posted menu command before the button is triggered. The button's command runs
    // at once, so without this wait "view bold" would be logged first.
    SpinEvents(10);
    Button(ID_BOLD)->trigger();
    EXPECT_EQ(g_log, (std::vector<std::string>{"view copy", "view bold"}));
}

TEST_F(CommandTest, AcceleratorsTurnKeysIntoCommands)
{
    ASSERT_TRUE(ShowFocused(*view));
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(view->GetClientWidget(), &ctrlC);
    // canPaste is still FALSE here, its initial value.
    QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier); // disabled: swallowed, not run
    QApplication::sendEvent(view->GetClientWidget(), &ctrlV);
    EXPECT_EQ(g_log, (std::vector<std::string>{"view copy"}));
}

TEST_F(CommandTest, MenuEditsByPositionAndByCommand)
{
    CMenu* edit = frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMenuItemCount(), 5);
    EXPECT_EQ(edit->GetMenuItemID(2), 0u); // separator
    EXPECT_EQ(frame->GetMenu()->GetMenuItemID(0), UINT(-1)); // popup
    CString text;
    // ID_ABOUT sits in the second popup, so a search by command from the top menu has to go into
    // the popups.
    frame->GetMenu()->GetMenuString(ID_ABOUT, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString::FromUtf8("关于(&A)"));

    EXPECT_TRUE(edit->InsertMenu(ID_BOLD, MF_BYCOMMAND, 32850, "Italic"));
    // The new item goes in before the named one: it takes position 3 and bold moves to 4. Deleting
    // position 0 then brings paste to the front.
    EXPECT_EQ(edit->GetMenuItemID(3), 32850u);
    EXPECT_EQ(edit->GetMenuItemID(4), ID_BOLD);
    EXPECT_TRUE(edit->DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(edit->GetMenuItemID(0), ID_PASTE);
    // EnableMenuItem returns the state from before the call. Paste is still enabled because no
    // menu was opened, so its update handler has not run. An id that is not in the menu gives -1.
    EXPECT_EQ(edit->EnableMenuItem(ID_PASTE, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(edit->GetMenuState(ID_PASTE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(edit->EnableMenuItem(12345, MF_GRAYED), UINT(-1));
}

TEST_F(CommandTest, MenuBarFollowsTheMenuAtEachRedraw)
{
    QMenuBar* bar = static_cast<QMainWindow*>(frame->GetWidget())->menuBar();
    const auto shown = [bar] {
        QStringList texts;
        for (QAction* a : bar->actions())
            texts << a->text();
        return texts;
    };
    const QStringList before = shown();
    ASSERT_FALSE(before.isEmpty());
    frame->DrawMenuBar();
    // Redrawing an unchanged menu must not add its entries to the bar a second time.
    EXPECT_EQ(shown(), before);

    CMenu extra;
    ASSERT_TRUE(extra.CreatePopupMenu());
    extra.AppendMenu(MF_STRING, ID_BOLD, "Bold");
    // Detach hands the popup over to the menu bar; otherwise the local object would destroy it at
    // the end of the test.
    ASSERT_TRUE(frame->GetMenu()->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(extra.Detach()), "Extra"));
    frame->DrawMenuBar();
    ASSERT_EQ(shown().size(), before.size() + 1);
    EXPECT_EQ(shown().back(), QString("Extra"));

    // Positions start at 0, so the old count is the position of the appended popup: with two
    // popups before, it is 2.
    ASSERT_TRUE(frame->GetMenu()->DeleteMenu(UINT(before.size()), MF_BYPOSITION));
    frame->DrawMenuBar();
    EXPECT_EQ(shown(), before);
}

TEST_F(CommandTest, ToolBarSeparatorMakesRoomForAControl)
{
    const int index = toolbar->CommandToIndex(ID_BOLD);
    // For a separator the last argument is its width, not a picture number. The button is changed
    // in place, so the count stays at 5.
    toolbar->SetButtonInfo(index, 163, TBBS_SEPARATOR, 56);
    CRect rc;
    toolbar->GetItemRect(index, &rc);
    EXPECT_EQ(rc.Width(), 56);
    EXPECT_EQ(toolbar->GetItemID(index), 163u);
    EXPECT_EQ(toolbar->GetButtonCount(), 5);
}

TEST_F(CommandTest, MenuBarPressIsANonClientPressOfTheFrame)
{
    QMenuBar* bar = static_cast<QMainWindow*>(frame->GetWidget())->menuBar();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), bar->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // Looks only for the message being there, as others may have been recorded since SetUp.
    EXPECT_NE(std::find(app.seen.begin(), app.seen.end(), WM_NCLBUTTONDOWN), app.seen.end());
}

TEST_F(CommandTest, DropDownArrowNotifiesTheOwner)
{
    const int index = toolbar->CommandToIndex(ID_BOLD);
    toolbar->SetButtonStyle(index, TBBS_DROPDOWN);
    QMenu* arrow = Button(ID_BOLD)->menu();
    ASSERT_NE(arrow, nullptr);
    // Stands for a press on the arrow. The view and the document map no such notification, so it
    // reaches the application's handler.
    emit arrow->aboutToShow();
    EXPECT_EQ(app.droppedItem, int(ID_BOLD));
}

TEST_F(CommandTest, UpdateHandlerMayRemoveItsMenuItem)
{
    struct Remover : CDocument {
        Remover() { MapUpdateUI(ID_COPY, &Remover::Drop); }
        void Drop(CCmdUI* ui)
        {
            // The command object names the menu and position being updated. Deleting that entry
            // moves the following ones up by one while the menu is still being updated.
            ui->m_pMenu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
        }
    } remover;
    // The view handles ID_COPY but has no update handler for it, so the update request goes on to
    // this document.
    view->m_pDocument = &remover;
    OpenMenu(0);
    CMenu* edit = frame->GetMenu()->GetSubMenu(0);
    EXPECT_EQ(edit->GetMenuItemCount(), 4);
    EXPECT_EQ(edit->GetMenuItemID(0), ID_PASTE);
    // The local document ends with this test, while the view lives until TearDown; the pointer
    // must be back on the fixture's document by then.
    view->m_pDocument = &doc;
}

// A handler that gives its button a new picture replaces the button; the
// state it sets after that reaches the new button, both ways.
TEST_F(CommandTest, UpdateHandlerMayGiveItsButtonANewPicture)
{
    struct Repainter : CDocument {
        CToolBar* bar = nullptr;
        BOOL enabled = TRUE;
        int image = 0;
        Repainter() { MapUpdateUI(ID_COPY, &Repainter::Repaint); }
        void Repaint(CCmdUI* ui)
        {
            const int index = bar->CommandToIndex(ID_COPY);
            UINT id = 0, style = 0;
            int current = 0;
            bar->GetButtonInfo(index, id, style, current);
            // The picture number grows on each pass (1, 2, 3), so every pass really changes the
            // button. Id and style are read first to be handed back unchanged.
            bar->SetButtonInfo(index, id, style, ++image);
            // Must come after SetButtonInfo: the test is about a state set once the button has
            // been changed.
            ui->Enable(enabled);
        }
    } repainter;
    // The update handler uses this pointer, so it has to be set before the first idle pass.
    repainter.bar = toolbar;
    view->m_pDocument = &repainter;
    for (const BOOL enabled : {FALSE, TRUE, FALSE}) {
        repainter.enabled = enabled;
        app.OnIdle(0);
        EXPECT_EQ(Button(ID_COPY)->isEnabled(), enabled != FALSE) << "picture " << repainter.image;
    }
    view->m_pDocument = &doc;
}

// The shown buttons follow the update handlers' states, and changes other
// than a state still reach them afterwards.
TEST_F(CommandTest, UpdateStatesAndLaterTextsReachTheShownButtons)
{
    // Goes from the action to the widget on the bar, since a right state in the action does not
    // prove that the shown button follows it.
    const auto shown = [this](UINT id) {
        auto* bar = qobject_cast<QToolBar*>(toolbar->GetWidget());
        return qobject_cast<QToolButton*>(bar->widgetForAction(Button(id)));
    };
    doc.canPaste = FALSE;
    Command(ID_BOLD);
    app.OnIdle(0);
    EXPECT_FALSE(shown(ID_PASTE)->isEnabled());
    EXPECT_FALSE(shown(ID_ORPHAN)->isEnabled());
    EXPECT_TRUE(shown(ID_COPY)->isEnabled());
    EXPECT_TRUE(shown(ID_BOLD)->isCheckable());
    EXPECT_TRUE(shown(ID_BOLD)->isChecked());

    doc.canPaste = TRUE;
    // The second toggle turns bold off, so the check mark is tested in both directions.
    Command(ID_BOLD);
    app.OnIdle(0);
    EXPECT_TRUE(shown(ID_PASTE)->isEnabled());
    EXPECT_FALSE(shown(ID_BOLD)->isChecked());

    ASSERT_TRUE(toolbar->SetButtonText(toolbar->CommandToIndex(ID_PASTE), "Paste"));
    EXPECT_EQ(shown(ID_PASTE)->text(), QString("Paste"));
    // Set on the action directly, not through the tool bar class: this way to the widget must stay
    // open too.
    Button(ID_PASTE)->setToolTip("tip");
    EXPECT_EQ(shown(ID_PASTE)->toolTip(), QString("tip"));
}

// Each button shows its piece of the strip, magenta clear; a button past
// the strip's end shows none.
TEST_F(CommandTest, ButtonPicturesAreTheStripsPiecesWithMagentaClear)
{
    // Six pixels in pieces of 2 by 1 make three pictures for four buttons, so the orphan's number
    // 3 lies past the end. The format has no alpha, so clear pixels can come only from the
    // magenta.
    QImage strip(6, 1, QImage::Format_RGB32);
    // The last pixel differs from magenta by one in blue and must stay opaque: only the exact
    // colour is clear.
    const QRgb pixels[] = {qRgb(255, 0, 255), qRgb(10, 20, 30), qRgb(40, 50, 60),
                           qRgb(255, 0, 255), qRgb(70, 80, 90), qRgb(255, 0, 254)};
    for (int x = 0; x < 6; ++x)
        strip.setPixel(x, 0, pixels[x]);
    ASSERT_TRUE(toolbar->SetBitmap(strip, CSize(2, 1)));
    const auto picture = [this](UINT id) { return Button(id)->icon().pixmap(QSize(2, 1), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const struct {
        // A value of 0 means fully transparent. Paste has piece 1, pixels 2 and 3: the first keeps
        // its colour, the second is magenta and comes out as 0.
        UINT id;
        QRgb left, right;
    } cases[] = {
        {ID_COPY, 0, qRgb(10, 20, 30)},
        {ID_PASTE, qRgb(40, 50, 60), 0},
        {ID_BOLD, qRgb(70, 80, 90), qRgb(255, 0, 254)},
    };
    for (const auto& c : cases) {
        const QImage shown = picture(c.id);
        ASSERT_EQ(shown.size(), QSize(2, 1)) << c.id;
        EXPECT_EQ(shown.pixel(0, 0), c.left) << c.id;
        EXPECT_EQ(shown.pixel(1, 0), c.right) << c.id;
    }
    EXPECT_TRUE(Button(ID_ORPHAN)->icon().isNull());
}

// A button keeps the picture number it was given through a new command, and
// a separator turned into a button takes its own: a new strip gives each
// button the piece of that number.
TEST_F(CommandTest, ButtonsKeepTheirPictureNumbersThroughNewCommandsAndStrips)
{
    // Paste now shares number 2 with bold, which keeps its own.
    toolbar->SetButtonInfo(toolbar->CommandToIndex(ID_PASTE), ID_PASTE, TBBS_BUTTON, 2);
    toolbar->SetButtonInfo(2, ID_ABOUT, TBBS_BUTTON, 1); // the separator
    QImage strip(8, 1, QImage::Format_RGB32);
    const auto piece = [](int image) { return qRgb(10 + image, 20, 30); };
    // The red part of the colour carries the piece number: pixels 4 and 5 belong to piece 2 and
    // get red 12. Both pixels of a piece are alike, so checking one of them is enough.
    for (int x = 0; x < 8; ++x)
        strip.setPixel(x, 0, piece(x / 2));
    ASSERT_TRUE(toolbar->SetBitmap(strip, CSize(2, 1)));
    const struct {
        UINT id;
        int image;
    } cases[] = {{ID_COPY, 0}, {ID_PASTE, 2}, {ID_ABOUT, 1}, {ID_BOLD, 2}, {ID_ORPHAN, 3}};
    for (const auto& c : cases) {
        UINT id = 0, style = 0;
        // Starts at a number no case expects, so a call that fills in nothing cannot pass.
        int image = -1;
        toolbar->GetButtonInfo(toolbar->CommandToIndex(c.id), id, style, image);
        EXPECT_EQ(image, c.image) << c.id;
        const QImage shown = Button(c.id)->icon().pixmap(QSize(2, 1), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(2, 1)) << c.id;
        EXPECT_EQ(shown.pixel(1, 0), piece(c.image)) << c.id;
    }
}

// Width limits reach the buttons made after they were set, by a new button
// list or by a separator turned into a button, and are lifted again.
TEST_F(CommandTest, ButtonWidthLimitsReachButtonsMadeLater)
{
    auto* bar = qobject_cast<QToolBar*>(toolbar->GetWidget());
    ASSERT_NE(bar, nullptr);
    const struct {
        int limit;
        // The order matters: the second case runs on the same bar and shows that 0 lifts the limit
        // of 40. QWIDGETSIZE_MAX is Qt's value for no maximum.
        int shownMin, shownMax;
    } cases[] = {{40, 40, 40}, {0, 0, QWIDGETSIZE_MAX}};
    for (const auto& c : cases) {
        toolbar->SetButtonWidth(c.limit, c.limit);
        ASSERT_TRUE(toolbar->LoadToolBar(IDR_TEST));
        toolbar->SetButtonInfo(2, ID_ABOUT, TBBS_BUTTON, 0); // the separator
        // The bar lays out its buttons on a posted request; delivering it now makes the widths
        // below current.
        QCoreApplication::sendPostedEvents(bar, QEvent::LayoutRequest);
        for (const UINT id : {ID_COPY, ID_PASTE, ID_ABOUT, ID_BOLD, ID_ORPHAN}) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Button(id)));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->minimumWidth(), c.shownMin) << id << " limit " << c.limit;
            EXPECT_EQ(button->maximumWidth(), c.shownMax) << id << " limit " << c.limit;
            // Without a limit the width depends on the button's content, so only the limits
            // themselves are compared.
            if (c.limit > 0) {
                EXPECT_EQ(button->width(), c.limit) << id;
            }
        }
    }
}

// On a busy machine the phases may take longer than one short spin.
void SpinUntilIdleRests()
{
    // The first spin lets idle processing start. After it, a pending count of -1 means resting.
    // The wait ends after 100 more rounds without reporting anything; the caller's comparison then
    // fails.
    SpinEvents(20);
    for (int waited = 0; waited < 100 && CWinApp::PendingIdleCount() != -1; ++waited)
        SpinEvents(10);
}

TEST_F(CommandTest, IdleRunsPhasesUntilDoneAndRestartsAfterInput)
{
    // Showing the frame in SetUp may already have caused idle calls.
    app.idleCounts.clear();
    CWinApp::NoteInput();
    SpinUntilIdleRests();
    EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2, 3, 4}));
    app.idleCounts.clear();
    SpinEvents(20);
    EXPECT_TRUE(app.idleCounts.empty()); // resting until input
    // WM_NULL does nothing in itself, but its arrival is enough to start a new round. Only the
    // first and last counts are checked, so a round begun again midway passes too.
    frame->PostMessage(WM_NULL);
    SpinUntilIdleRests();
    ASSERT_FALSE(app.idleCounts.empty());
    EXPECT_EQ(app.idleCounts.front(), 0);
    EXPECT_EQ(app.idleCounts.back(), 4);
}

// Closes the box that is up once idle processing rests inside its loop; if it
// never rests there within the bound, the case fails (the box still closes so
// the test goes on).
void CloseTheBoxOnceIdleRests(QTimer& watch, const char* boxName)
{
    constexpr int kLookMs = 5;
    // Static, so that the lambda can use it without capturing it.
    static constexpr qint64 kBoundMs = 20000;
    watch.setInterval(kLookMs);
    // The lambda runs after this function has returned, so it shares ownership of the clock. The
    // timer is captured by reference and must stay alive in the caller until the box has closed.
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(&watch, &QTimer::timeout, [&watch, boxName, since] {
        // A popup menu is not a modal widget, so popups are asked for first. While no box is up,
        // the next tick looks again.
        QWidget* box = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::activeModalWidget();
        if (!box)
            return;
        const bool rests = CWinApp::PendingIdleCount() == -1;
        if (!rests && since->elapsed() < kBoundMs)
            return;
        if (!rests)
            ADD_FAILURE() << "idle processing did not rest inside the " << boxName << " box's loop within "
                          << kBoundMs << " ms";
        // Stopped before closing, so that a later tick cannot close something else.
        watch.stop();
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    });
    // Has to be running before the box opens: the caller is then held in the box's loop, and this
    // timer is what ends it.
    watch.start();
}

// A command that asks through a box with a loop of its own acts on the answer
// after idle time was spent inside that loop: once the box closes, idle time
// comes again, or the tool bars would go on showing the state from before.
TEST_F(CommandTest, IdleComesAgainOnceABoxWithItsOwnLoopCloses)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(popup.AppendMenu(MF_STRING, ID_COPY, CString::FromUtf8("复制")));
    MessageBoxRequest question;
    question.text = CString::FromUtf8("继续?");
    question.type = MB_YESNO;
    const struct {
        const char* box;
        std::function<void()> ask;
    } cases[] = {
        {"file", [] { (void)CFileDialog(TRUE).DoModal(); }},
        {"colour", [] { (void)CColorDialog().DoModal(); }},
        {"font", [] { (void)CFontDialog().DoModal(); }},
        {"message", [&] { (void)MessageBoxDialog::Show(question); }},
        {"popup menu", [&] { (void)popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, frame); }},
    };
    for (const auto& c : cases) {
        CWinApp::NoteInput(); // the command's own input
        QTimer watch;
        CloseTheBoxOnceIdleRests(watch, c.box);
        c.ask();
        // Drops the counts from inside the box's loop. No input is noted after this, so a full
        // round from 0 to 4 can come only from the box having closed.
        app.idleCounts.clear();
        SpinUntilIdleRests();
        EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2, 3, 4})) << c.box;
    }
}

} // namespace
