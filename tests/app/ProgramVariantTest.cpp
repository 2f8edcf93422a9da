// The two programs started from one source: the designer's own menu, design
// tool bars and font boxes, a new project at start-up, and none of the
// runtime's kept layout; the runtime ignores 新建 and keeps its own menus.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/core/Profile.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShownDocument.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Fixture for tests that start either program variant through the inherited Start, or build m_app
// by hand when an argument must be set first, and then look at the frame, its menus and its boxes.
// The helpers flatten menus, documents and box rows into plain values, so that one comparison
// checks count, order and text together.
class Variants : public AppTest::ProgramTest {
protected:
    // Reads the captions by position, so they come in the order of the bar and keep their &
    // mnemonics, as in 文件(&F).
    static std::vector<CString> MenuCaptions(CMenu* bar)
    {
        std::vector<CString> captions;
        for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
            CString text;
            bar->GetMenuString(UINT(i), text, MF_BYPOSITION);
            captions.push_back(text);
        }
        return captions;
    }
    // Counts the documents of the first template only, so the program must have registered one by
    // then. The position is null at once when no document is open, which gives 0; GetNextDoc moves
    // it on and leaves it null after the last.
    static int DocumentCount(CZarnApp& app)
    {
        int n = 0;
        CDocTemplate* t = app.GetFirstDocTemplate();
        for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos))
            ++n;
        return n;
    }
    // Lists the rows of the drop-down, not the text in the edit part; a box can show a text that
    // is none of its rows.
    static std::vector<CString> BoxTexts(CComboBox* box)
    {
        std::vector<CString> texts;
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(Variants, DesignerStartsMaximisedOnANewProjectWithItsOwnMenuBarsAndFontBoxes)
{
    // The placement has to be in the settings before Start, since start-up is when a program would
    // read it. The runtime's key is filled on purpose, so that the maximised check shows the
    // designer passing over a value that is there.
    WriteProfileString("Settings", "WindowPos", "0:1:-1:-1:-1:-1:10:10:500:400:0");
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetWidget()->isMaximized()) << "the runtime's placement is not read";

    // A new project in a maximised child frame, and no browse bar.
    EXPECT_EQ(DocumentCount(*m_app), 1);
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->GetWidget()->isMaximized());
    EXPECT_FALSE(frame->BrowseReBar().IsWindowVisible());

    // Menu 128 of the designer, shown when no document window is active.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ResId::kMainFrame));
    EXPECT_EQ(MenuCaptions(&menu), (std::vector<CString>{CString::FromUtf8("文件(&F)"), CString::FromUtf8("查看(&V)"),
                                                          CString::FromUtf8("帮助(&H)")}));
    // Adds up the entries of each popup whose ID is not 0; separators have ID 0 and so do not
    // count towards the 12.
    int commands = 0;
    for (int p = 0; p < menu.GetMenuItemCount(); ++p)
        for (int i = 0; i < menu.GetSubMenu(p)->GetMenuItemCount(); ++i)
            commands += menu.GetSubMenu(p)->GetMenuItemID(i) != 0 ? 1 : 0;
    EXPECT_EQ(commands, 12);
    CString about;
    // Popup 2 is 帮助, the third caption checked above. The entry is looked up by its command, so
    // its place within the popup does not matter.
    menu.GetSubMenu(2)->GetMenuString(Cmd::kAppAbout, about, MF_BYCOMMAND);
    EXPECT_EQ(about, CString::FromUtf8("关于Vantu设计系统(&A)..."));

    // The two design tool bars, the boxes over slots 10, 19 and 38 of the main
    // one and 39 and 40 of the table one, created disabled.
    EXPECT_EQ(frame->MainToolBar().GetButtonCount(), 41);
    EXPECT_EQ(frame->TableToolBar().GetButtonCount(), 41);
    CString title;
    frame->MainToolBar().GetWindowText(title);
    EXPECT_EQ(title, CString::FromUtf8("主要工具"));
    ASSERT_NE(frame->FontNameBox(), nullptr);
    const CZarnApp& app = *m_app;
    // The face expected at the start depends on the machine's fonts: 宋体 where it is installed,
    // otherwise row 2 of the list.
    const bool hasSongti = std::any_of(app.m_screenFonts.begin(), app.m_screenFonts.end(), [](const auto& f) {
        return CString(f.elfLogFont.lfFaceName) == CString::FromUtf8("宋体");
    });
    CFontNameCombo* names = frame->FontNameBox();
    CString face;
    names->GetLBText(names->GetCurSel(), face);
    if (hasSongti)
        EXPECT_EQ(face, CString::FromUtf8("宋体"));
    else
        EXPECT_EQ(names->GetCurSel(), 2) << "without 宋体 the third face";
    EXPECT_EQ(names->GetEditText(), face);
    // Every screen font in the list's order, each item's data its face name.
    std::vector<CString> faces;
    for (const auto& font : app.m_screenFonts)
        faces.emplace_back(font.elfLogFont.lfFaceName);
    // Row 2 is the fallback face, so the list needs at least three fonts for the checks to mean
    // anything.
    ASSERT_GT(faces.size(), 2u);
    EXPECT_EQ(BoxTexts(names), faces);
    // Each row's data is the address of the face name inside m_screenFonts, not a copy, which is
    // why pointers are compared here. Growing, sorting or clearing that vector while the box still
    // holds its rows would leave them pointing at moved or freed memory.
    for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(names->GetItemData(int(i)), reinterpret_cast<ULONG_PTR>(app.m_screenFonts[i].elfLogFont.lfFaceName))
            << i;
    EXPECT_EQ(frame->FontSizeBox()->GetEditText(), CString("9"));
    EXPECT_EQ(frame->FontWidthBox()->GetEditText(), CString::FromUtf8("缺省"));
    EXPECT_EQ(BoxTexts(frame->FontSizeBox()),
              (std::vector<CString>{"8", "9", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30", "36",
                                    "42", "44", "72"}));
    EXPECT_EQ(BoxTexts(frame->FontWidthBox()),
              (std::vector<CString>{CString::FromUtf8("缺省"), "8", "9", "10", "12", "14", "16", "18", "20", "22", "24",
                                    "26", "28", "30", "32", "34", "36", "38", "40", "42", "44", "72"}));
    // The selected rows agree with the edit texts above: row 1 of the sizes is 9, after 8, and row
    // 0 of the widths is 缺省.
    EXPECT_EQ(frame->FontSizeBox()->GetCurSel(), 1);
    EXPECT_EQ(frame->FontWidthBox()->GetCurSel(), 0);
    ASSERT_NE(frame->LineWidthBox(), nullptr);
    EXPECT_EQ(BoxTexts(frame->LineWidthBox()),
              (std::vector<CString>{"0.25", "0.5", "1", "1.5", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(frame->LineWidthBox()->GetCurSel(), 0);
}

// The project made at start-up is the first new one, and the request for maximised child frames is
// already back at 0 when Start returns. A further 新建 then gives the second document.
TEST_F(Variants, AfterTheFirstNewOnlyFramesAskedToBeMaximisedAre)
{
    ASSERT_NE(Start(CProgramVariant::Designer()), nullptr);
    EXPECT_EQ(m_app->GetMaximizeChildFrames(), 0);
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, Cmd::kFileNew);
    EXPECT_EQ(DocumentCount(*m_app), 2);
}

// The runtime's credential parts of a command line are part of the path here
// (their "/" making folders of it).
TEST_F(Variants, DesignerOpensACommandLinePathAsGiven)
{
    // The two slashes of the closing parts split this text into two nested folders and a file
    // name, so the folders have to be made before the project can be written there.
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromUtf8("进销存<U>张三</U><P>x</P>.ddp"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const CString path = CString::FromQString(file);
    {
        // The block ends the writing document before the program starts, so the designer reads the
        // project from the file alone.
        CZarnDoc project;
        project.GetTables().Add(CString::FromUtf8("客户"), "form", 4, 0x0001, "1", CString(), 0);
        ASSERT_TRUE(project.WriteProjectFile(path, TRUE));
    }
    // The program is built by hand here because the argument has to be set between construction
    // and InitInstance, which acts on it.
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    m_app->SetShellArgument(path);
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(DocumentCount(*m_app), 1) << "no new project besides it";
    CMDIChildWnd* child = m_app->MainFrame()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetActiveDocument(), nullptr);
    // The whole argument has to come back as the document's path; cutting a login out of it would
    // leave a shorter one.
    EXPECT_EQ(child->GetActiveDocument()->GetPathName(), path);
}

// A command-line file the designer cannot read has its message; the program
// goes on (its exit status is not a failure).
TEST_F(Variants, DesignerStaysAfterACommandLineFileItCannotRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("notes.ddp");
    {
        // Leaving the block closes the file, which puts its bytes on disk before the program tries
        // to read them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project");
    }
    // The recorder has to exist before InitInstance, because the message comes up during start-up.
    MessageRecorder recorder;
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    m_app->SetShellArgument(CString::FromQString(file));
    EXPECT_TRUE(m_app->InitInstance());
    EXPECT_FALSE(recorder.boxes.empty()) << "the reason is said";
    EXPECT_NE(m_app->MainFrame(), nullptr);
}

TEST_F(Variants, RuntimeIgnoresNewAndKeepsItsMenusAndNoDesignBars)
{
    CMainFrame* frame = Start(CProgramVariant::Runtime());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DocumentCount(*m_app), 0);
    // SendMessage returns after the command has been handled, so the count can be read straight
    // away.
    frame->SendMessage(WM_COMMAND, Cmd::kFileNew);
    EXPECT_EQ(DocumentCount(*m_app), 0);
    EXPECT_EQ(MenuCaptions(frame->GetMenu()).size(), 7u);
    EXPECT_EQ(frame->FontNameBox(), nullptr);
    // The runtime's frame still has the tool bar object, but no window was made for it, hence the
    // null handle; the font box is a null pointer instead.
    EXPECT_EQ(frame->MainToolBar().GetSafeHwnd(), nullptr);
    EXPECT_FALSE(m_app->m_screenFonts.empty()) << "both programs keep the font list";
}

TEST_F(Variants, ClosingTheDesignerLeavesTheRuntimesLayoutAsItWas)
{
    const char kPlacement[] = "0:1:-1:-1:-1:-1:10:10:500:400:0";
    WriteProfileString("Settings", "WindowPos", kPlacement);
    WriteProfileString("Settings", "DockWndPos", "321");
    ASSERT_NE(Start(CProgramVariant::Designer()), nullptr);
    // The close is followed by a run of the event loop, so that whatever it queued is done before
    // the settings are read.
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(GetProfileString("Settings", "WindowPos", ""), CString(kPlacement));
    EXPECT_EQ(GetProfileString("Settings", "DockWndPos", ""), CString("321"));

    // The counterpart: closing the runtime does rewrite WindowPos. This shows that the unchanged
    // value above is the designer's doing and not a close that saves nothing in either program.
    ASSERT_NE(Start(CProgramVariant::Runtime()), nullptr);
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_NE(GetProfileString("Settings", "WindowPos", ""), CString(kPlacement)) << "the runtime keeps its own";
}

TEST_F(Variants, CaretFontShowsInTheDrawnBoxes)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    const CZarnApp& app = *m_app;
    ASSERT_GE(app.m_screenFonts.size(), 2u);
    // The name box lists the faces in the order of m_screenFonts, so font 1 must select row 1. The
    // size 10.5 is not a row of its list, so only the edit text can show it, whereas 9 and 缺省
    // below are rows and are checked by their selection.
    frame->ShowFontBoxFace(app.m_screenFonts[1].elfLogFont.lfFaceName);
    frame->ShowFontBoxText(CFontBoxes::kSizeBox, "10.5");
    frame->ShowFontBoxText(CFontBoxes::kWidthBox, "12");
    EXPECT_EQ(frame->FontNameBox()->GetCurSel(), 1);
    EXPECT_EQ(frame->FontSizeBox()->GetEditText(), CString("10.5"));
    EXPECT_EQ(frame->FontWidthBox()->GetEditText(), CString("12"));
    frame->ShowFontBoxFace(app.m_screenFonts[0].elfLogFont.lfFaceName);
    frame->ShowFontBoxText(CFontBoxes::kSizeBox, "9");
    frame->ShowFontBoxText(CFontBoxes::kWidthBox, CString::FromUtf8("缺省"));
    EXPECT_EQ(frame->FontNameBox()->GetCurSel(), 0);
    EXPECT_EQ(frame->FontSizeBox()->GetCurSel(), 1);
    EXPECT_EQ(frame->FontWidthBox()->GetCurSel(), 0);
}

// Enter in a size box applies what was typed there, to the form of the active view.
TEST_F(Variants, EnterInAFontBoxAppliesItsTypedText)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    auto* view = child ? dynamic_cast<CZarnView*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    CTableForm* form = AddFocusedForm<CTableForm>(view, 2);
    // The boxes are created disabled, and Qt gives no focus to a disabled widget, so they must be
    // enabled before the edit can take it.
    frame->EnableFontBoxes(TRUE);
    frame->GetWidget()->activateWindow();
    QApplication::processEvents();
    // Puts the focus in the box's edit, replaces its text and sends Return straight to it.
    // sendEvent runs the handler before it returns, so the form can be checked right after each
    // call.
    auto enter = [](CComboBox* box, const char* text) {
        QLineEdit* edit = qobject_cast<QComboBox*>(box->GetWidget())->lineEdit();
        edit->setFocus();
        EXPECT_TRUE(box->HasFocusInside()) << "the frame must be active for this test";
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    };
    // The font is copied by value, because the pointer leads to the form's own font and a later
    // call could show the changed one.
    const LOGFONTA before = *form->GetActiveUnitFont();
    enter(frame->FontSizeBox(), "20");
    const LOGFONTA sized = *form->GetActiveUnitFont();
    // In a LOGFONT a negative lfHeight gives the character height and a positive one the cell
    // height, so sizes are compared without their sign.
    EXPECT_GT(std::abs(sized.lfHeight), std::abs(before.lfHeight));
    EXPECT_EQ(sized.lfWidth, before.lfWidth);

    enter(frame->FontWidthBox(), "30");
    const LOGFONTA widened = *form->GetActiveUnitFont();
    EXPECT_NE(widened.lfWidth, before.lfWidth);
    EXPECT_EQ(widened.lfHeight, sized.lfHeight) << "only the box with the focus acts";

    enter(frame->FontSizeBox(), "big");
    EXPECT_EQ(form->GetActiveUnitFont()->lfHeight, sized.lfHeight) << "text that is no number changes nothing";
}

TEST_F(Variants, ClosingTheFaceListGivesTheFormBackTheFocus)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    auto* view = child ? dynamic_cast<CZarnView*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    frame->EnableFontBoxes(TRUE);
    frame->GetWidget()->activateWindow();
    // The view that gets the focus back is set by hand here, since the test moves the focus to the
    // box without a person having worked in the form first.
    m_app->m_pLastFocusView = view;
    auto* names = qobject_cast<QComboBox*>(frame->FontNameBox()->GetWidget());
    names->setFocus();
    names->showPopup();
    // Events run once with the list open and once after it closes, so both the opening and the
    // return of the focus have been dealt with before the focus is read.
    QApplication::processEvents();
    names->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), view);
}

TEST_F(Variants, BrowseModeShowsTheDesignersBrowseMenuWhileTheRuntimeKeepsItsOwn)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    // Handles tell whether the same menu object is in place, which equal captions could not. The
    // separately loaded browse menu serves for its captions alone, as its handle differs from that
    // of the frame's copy.
    const HMENU design = frame->GetMenu()->GetSafeHmenu();
    CMenu browse;
    ASSERT_TRUE(browse.LoadMenu(ResId::kBrowseMenu));
    frame->SetBrowseMenu(TRUE);
    EXPECT_EQ(MenuCaptions(frame->GetMenu()), MenuCaptions(&browse));
    const HMENU loaded = frame->GetMenu()->GetSafeHmenu();
    frame->SetBrowseMenu(FALSE);
    EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), design);
    frame->SetBrowseMenu(TRUE);
    EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), loaded) << "loaded once, then reused";
    frame->SetBrowseMenu(FALSE);
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();

    frame = Start(CProgramVariant::Runtime());
    ASSERT_NE(frame, nullptr);
    const HMENU own = frame->GetMenu()->GetSafeHmenu();
    // The runtime takes the same call but keeps its menu, so the handle stays the one it started
    // with.
    frame->SetBrowseMenu(TRUE);
    EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), own);
}

TEST_F(Variants, OnlyTheRuntimeStartsItsProjectWindowAtTheKeptWidth)
{
    // No program needs to run, as the variant itself looks up the setting. This check must come
    // before the write: 200 is the answer with nothing stored, 321 once it is stored, and the
    // designer stays at 200 although the value is there.
    EXPECT_EQ(CProgramVariant::Runtime().DockWndStartPos(), 200);
    WriteProfileInt("Settings", "DockWndPos", 321);
    EXPECT_EQ(CProgramVariant::Runtime().DockWndStartPos(), 321);
    EXPECT_EQ(CProgramVariant::Designer().DockWndStartPos(), 200);
}

} // namespace
