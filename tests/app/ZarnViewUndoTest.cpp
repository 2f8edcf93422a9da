// 撤消 and 重复 of the form view: every edit built today taken back and done
// again through the view's commands, the form's stored image compared byte
// for byte, and a step a protection refuses.
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UIntArray.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/gdi/EmfBuilder.h"
#include "units/CharFormatChange.h"
#include "undo/UndoLog.h"
#include "units/Unit.h"

#include <QApplication>
#include <QDir>
#include <QAbstractButton>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A stand-alone document shown in a form view inside a frame, with one
// focused form of 3 x 3 cells; commands go through the frame as from a menu.
class UndoView {
public:
    // The order matters: the view receives its document through the create context, the first form
    // is added while the window exists, and the view becomes the frame's active view last, so that
    // commands sent to the frame can be routed to it.
    UndoView()
    {
        // The counter is static, so a value left by an earlier test in the same process would
        // carry over into this view.
        CTableForm::s_nUpdateCounter = 0;
        doc.BecomeStandAlone();
        CRect rc(0, 0, 400, 300);
        frame = new CFrameWnd;
        frame->Create(nullptr, "undo", WS_OVERLAPPEDWINDOW, rc);
        frame->GetClientRect(&rc);
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        view = new CZarnView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST, &context);
        view->OnInitialUpdate();
        form = AddForm(3);
        frame->SetActiveView(view, FALSE);
        frame->ShowWindow(SW_SHOW);
        // Boxes are answered with their default result so that no test waits on a modal window.
        // Only requests of kind Box are collected in boxes; other kinds are answered but not
        // counted. The lambda captures this, so the handler must not outlive the object.
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind == MessageBoxRequest::Box)
                boxes.push_back(r.text);
            return MessageBoxDefaultResult(r.type);
        });
    }
    // The previous handler comes back first, because the installed one refers to this object. The
    // forms go next, while the view they were constructed with still exists, and only then is the
    // frame destroyed together with its child view. The document is a member and is destroyed
    // after this body.
    ~UndoView()
    {
        SetMessageBoxHandler(m_previous);
        doc.GetFormList().RemoveAll();
        frame->DestroyWindow();
    }

    // A form of rows x 3 cells (60 x 30) after the current one, made current.
    CTableForm* AddForm(int rows)
    {
        CDC* dc = view->GetDC();
        auto* added = new CTableForm(view, dc, 1.0f);
        // The list needs the height before the lattice exists, so it is given as rows times the
        // row height: three rows reserve 90. The returned point becomes the form's origin, and it
        // must be set before BuildLattice lays out the nodes.
        const POINT at = doc.GetFormList().InsertForm(dc, added, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        added->SetOrigin(at.x, at.y);
        int columns = 3;
        added->BuildLattice(&rows, &columns, 60, 30);
        doc.GetFormList().PrepareAllForms(dc);
        doc.GetFormList().ActivateForm(dc, added, 1);
        // The DC is released on the next line, so the form must let go of it first. WithDC lends
        // it a fresh one for later edits.
        added->SetDC(nullptr);
        view->ReleaseDC(dc);
        return added;
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id); }
    void Undo() { Command(Cmd::kEditUndo); }
    void Redo() { Command(Cmd::kEditRedo); }
    // Asks the view's own update handler, as a menu does before it opens. TRUE makes a command
    // without a handler come out disabled instead of keeping its initial state.
    BOOL Enabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, TRUE);
        return ui.m_bEnabled;
    }
    void Type(const char* utf8)
    {
        const QString text = QString::fromUtf8(utf8);
        // One key press goes out per UTF-16 unit, carrying the text with an unknown key code. Keys
        // that act by their code, such as Tab or Return, have to go through Key instead.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(view->GetClientWidget(), &press);
        }
    }
    void Key(int qtKey)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(view->GetClientWidget(), &press);
    }
    // Runs f with the form holding a prepared DC of the view, as a command would.
    void WithDC(const std::function<void(CDC*)>& f)
    {
        // The DC is valid only during f, which must not keep it. The current form is looked up
        // again after f, since the pointer from before may be gone, and it is detached before the
        // DC is released.
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        if (CTableForm* current = view->GetCurrentForm())
            current->SetDC(dc);
        f(dc);
        // The edit may have deleted the form.
        if (CTableForm* current = view->GetCurrentForm())
            current->SetDC(nullptr);
        view->ReleaseDC(dc);
    }
    // The form list as the Tables file stores it.
    Bytes Image()
    {
        CMemFile file(1024);
        {
            // The archive buffers what it writes, so it is closed and leaves its scope before the
            // bytes are taken from the file. Otherwise the tail of the image could be missing.
            CArchive ar(&file, CArchive::store);
            doc.GetFormList().Serialize(ar, 0, 0, 0);
            ar.Close();
        }
        return TakeBytes(file);
    }
    // Node indexes run along the rows of lattice corners, not of cells. A 3 x 3 form has 4 x 4
    // nodes, so its units sit at 0 to 2, 4 to 6 and 8 to 10. The nodes on the right and bottom
    // borders hold no unit, and the pointer there is null, so Text may be asked only for a node
    // with a unit.
    CUnit* Unit(int node) { return form->GetGridNodes()[node].unit; }
    CString Text(int node) { return Unit(node)->GetText(); }

    CZarnDoc doc;
    CFrameWnd* frame = nullptr;
    CZarnView* view = nullptr;
    // Set once, to the form the constructor adds. AddForm makes its new form current but leaves
    // this pointer alone, so tests with several forms must activate the one they mean.
    CTableForm* form = nullptr;
    std::vector<CString> boxes;

private:
    MessageBoxHandler m_previous;
};

// The literals in this source are UTF-8 while a unit's text is a CString, so expected text with
// Chinese characters is converted here. Plain ASCII is the same in both and is compared directly.
CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

// Two stored images alike; else where they part, with the bytes around it.
testing::AssertionResult SameImage(const Bytes& got, const Bytes& want)
{
    if (got == want)
        return testing::AssertionSuccess();
    size_t at = 0;
    // If one image is a prefix of the other, the walk stops at the shorter length. The report then
    // names that offset, and the bar appears only in the longer dump.
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    auto hex = [at](const Bytes& b) {
        std::string out;
        char cell[4];
        // Shows up to 16 bytes before the difference and 32 from it on. The test against 16 keeps
        // the unsigned subtraction from wrapping: a difference at 5 starts the dump at 0, one at
        // 40 starts it at 24.
        for (size_t i = at >= 16 ? at - 16 : 0; i < b.size() && i < at + 32; ++i) {
            std::snprintf(cell, sizeof cell, "%02X ", b[i]);
            out += (i == at ? "|" : "") + std::string(cell);
        }
        return out;
    };
    return testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                       << at << "\n got:  " << hex(got) << "\n want: " << hex(want);
}

// Typing in one unit is a single step, and moving to another unit starts a new one. The Tab costs
// no step of its own: two undos empty the log, and the second redo brings back both the text of B
// and the active node 1.
TEST(ViewUndo, TypingInTwoUnitsIsTakenBackUnitByUnitWithTheMove)
{
    UndoView v;
    EXPECT_FALSE(v.Enabled(Cmd::kEditUndo)) << "nothing to undo yet";
    v.Type("中");
    v.Key(Qt::Key_Tab);
    v.Type("b");
    ASSERT_EQ(v.Text(0), Gbk("中"));
    ASSERT_EQ(v.Text(1), CString("b"));
    EXPECT_TRUE(v.Enabled(Cmd::kEditUndo));
    EXPECT_FALSE(v.Enabled(Cmd::kEditRedo));

    v.Undo();
    EXPECT_EQ(v.Text(1), CString("")) << "B's typing goes first";
    EXPECT_EQ(v.Text(0), Gbk("中"));
    v.Undo();
    EXPECT_EQ(v.Text(0), CString("")) << "the move back to A and A's double-byte character, whole";
    EXPECT_EQ(v.form->GetActiveNode(), 0);
    EXPECT_FALSE(v.Enabled(Cmd::kEditUndo));
    EXPECT_TRUE(v.Enabled(Cmd::kEditRedo));
    // The modified mark has to follow the log in both directions: it is cleared once the last step
    // is undone and set again by the redos below.
    EXPECT_FALSE(v.doc.IsModified()) << "everything undone";

    v.Redo();
    EXPECT_EQ(v.Text(0), Gbk("中"));
    EXPECT_EQ(v.Text(1), CString(""));
    v.Redo();
    EXPECT_EQ(v.Text(1), CString("b"));
    EXPECT_EQ(v.form->GetActiveNode(), 1);
    EXPECT_TRUE(v.doc.IsModified());
    EXPECT_TRUE(v.boxes.empty());
}

// One edit of each kind built today, done on the form shown.
// Background files of the edits, in a folder that lives as long as the tests.
CString BackgroundFile(const char* name)
{
    // Static, so the folder and its files are created at first use and stay until the process
    // ends. Several tests ask for the same name and compare the stored path, so repeated calls
    // have to give the same one.
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        // The extension picks the content: an .emf name gets a metafile with one record, any other
        // name a small single-coloured bitmap. An existing file is not written again.
        if (path.endsWith(".emf")) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(EmfBuilder().Add(43, {10, 10, 50, 20}).Finish());
        } else {
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(qRgb(30, 160, 90));
            image.save(path, "BMP");
        }
    }
    return CString(path.toStdString().c_str());
}

FillBlock PatternFillBlock()
{
    FillBlock f;
    f.style = 170;
    f.color = int32_t(RGB(200, 0, 0));
    f.kind = 1;
    f.word3 = int32_t(RGB(255, 255, 255));
    return f;
}

// The name becomes part of the generated test's name, so it must be unique and made of letters,
// digits or underscores. What prepare does must leave the log empty, and edit must amount to
// exactly one undo step, because the tests expect nothing left to undo after a single undo.
struct EditCase {
    const char* name;
    std::function<void(UndoView&)> prepare; // not recorded
    std::function<void(UndoView&)> edit;
};

void SelectFirstColumnLine(UndoView& v)
{
    // The left border from the form's top-left node down to the bottom-left one.
    const CGridNode* n = v.form->GetGridNodes();
    // Follows the down links until one is negative, which marks the bottom border. On the 3 x 3
    // form the walk goes 0, 4, 8, 12, so the selected line has three segments.
    int last = v.form->GetTopLeftNode();
    while (n[last].down >= 0)
        last = n[last].down;
    v.form->SetSelectedLine(v.form->GetTopLeftNode(), last);
}

// A unit's own format command on the active unit, noted first as the form's commands do.
void OnActiveUnit(UndoView& v, const std::function<void(CUnit*, CDC*)>& change)
{
    v.WithDC([&](CDC* dc) {
        // The position is noted before the unit changes, and both together have to come back with
        // one undo, as the edit tests check.
        v.form->RecordActivePositionUndo();
        change(v.form->GetActiveUnit(), dc);
    });
}

// Selects the table line between two stored positions.
void SelectLineAt(UndoView& v, POINT a, POINT b)
{
    // Both points must be positions of existing nodes. With the origin at 16 and cells of 60 x 30,
    // the first inner vertical line is at x = 16 + 60 = 76 and runs from y 16 to 106, and the
    // first inner horizontal line is at y = 46 and runs from x 16 to 196.
    v.form->SelectLine(v.form->FindNodeByPosition(&a), v.form->FindNodeByPosition(&b));
}

// A structure edit of the form, run with the view's DC like its command.
std::function<void(UndoView&)> Structure(const std::function<void(CTableForm*)>& edit)
{
    // The edit is captured by value. The argument is a temporary in the table's initializer and
    // would be gone by the time a test runs the returned function.
    return [edit](UndoView& v) { v.WithDC([&](CDC*) { edit(v.form); }); };
}

constexpr POINT kFirstCell{16, 16};

void SelectUnits(UndoView& v, std::initializer_list<int> nodes)
{
    // Adds to whatever is selected already; nothing is cleared first. The overload further down
    // that takes a count starts from an empty selection instead.
    for (int node : nodes)
        v.form->SelectUnit(node);
}

// A left-button drag through the view's client window, as the hand does it.
void MouseDrag(UndoView& v, QPoint from, QPoint to)
{
    QWidget* w = v.view->GetClientWidget();
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // A move with no button held comes first, so the view sees the pointer at the start point
    // before the press. The halfway move gives the drag an intermediate position. In Qt the
    // release names the left button as the one that changed but no longer lists it as held.
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void Seed(UndoView& v, const char* utf8)
{
    v.Type(utf8);
    // Dropping the record of the typing makes the seeded text part of the starting state. Without
    // this an edit case would still have a step to undo after its own was taken back.
    v.doc.ResetUndoLog();
}

// Text put on the clipboard as another program puts it.
void PutPlainText(const char* text)
{
    // ASSERT leaves only this helper when the clipboard cannot be opened; the calling test goes on
    // with the failure recorded. The length passed below includes the terminating zero, which
    // readers of CF_TEXT rely on.
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text, std::strlen(text) + 1);
    CloseClipboard();
}

// Seeds the active unit and selects bytes [from, to) of its line.
void SeedAndSelect(UndoView& v, const char* utf8, int from, int to)
{
    Seed(v, utf8);
    // Offsets count bytes of the unit's text, where a Chinese character takes two. In "ab中cd" the
    // range 1 to 4 is the b at 1 and the character at 2 and 3. Unit 0 is the active one in a fresh
    // view, so it is the one Seed typed into.
    v.Unit(0)->SelectTextRange(0, from, 0, to);
}

const EditCase kEdits[] = {
    {"TypingInsert", [](UndoView& v) { Seed(v, "ab"); }, [](UndoView& v) { v.Type("x"); }},
    {"TypingOverwrite",
     [](UndoView& v) {
         Seed(v, "ab中c");
         v.Key(Qt::Key_Home);
         // The insert mode is static and so shared by every unit. The edit sets it back to 1 right
         // after typing, which means undo and redo run in insert mode and must still reproduce the
         // overwritten text.
         CUnit::s_insertMode = 0;
     },
     [](UndoView& v) {
         v.Type("中");
         CUnit::s_insertMode = 1;
     }},
    {"Backspace", [](UndoView& v) { Seed(v, "a中"); }, [](UndoView& v) { v.Key(Qt::Key_Backspace); }},
    {"Delete",
     [](UndoView& v) {
         Seed(v, "ab");
         v.Key(Qt::Key_Home);
     },
     [](UndoView& v) { v.Key(Qt::Key_Delete); }},
    {"Enter",
     [](UndoView& v) {
         Seed(v, "abc");
         // Puts the caret between b and c, so that Enter splits the line in its middle and not at
         // its end.
         v.Key(Qt::Key_Left);
     },
     [](UndoView& v) { v.Key(Qt::Key_Return); }},
    {"BackspaceJoiningLines",
     [](UndoView& v) {
         v.Type("ab");
         v.Key(Qt::Key_Return);
         v.Type("cd");
         // Home leaves the caret at the start of the second line, the one place where Backspace
         // joins two lines instead of removing a character. The log is reset only after all the
         // typing, which includes an Enter.
         v.Key(Qt::Key_Home);
         v.doc.ResetUndoLog();
     },
     [](UndoView& v) { v.Key(Qt::Key_Backspace); }},
    {"TypingOverASelection",
     [](UndoView& v) {
         Seed(v, "abcd");
         v.WithDC([&v](CDC*) {
             v.Unit(0)->SelectTextRange(0, 1, 0, 3);
         });
     },
     [](UndoView& v) { v.Type("X"); }},
    {"LineAlignment", [](UndoView& v) { Seed(v, "ab"); },
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             v.form->RecordActivePositionUndo();
             v.form->GetActiveUnit()->SetAlignment(dc, kAlignRight, 1);
         });
     }},
    {"VerticalAlignment", [](UndoView& v) { Seed(v, "ab"); },
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             v.form->RecordActivePositionUndo();
             v.form->GetActiveUnit()->SetVerticalAlignment(dc, 2, FALSE, TRUE, FALSE, TRUE);
         });
     }},
    {"LineSpacing", [](UndoView& v) { Seed(v, "ab"); },
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             v.form->RecordActivePositionUndo();
             v.form->GetActiveUnit()->SetLineSpacing(dc, 12);
         });
     }},
    {"TableLineColour", [](UndoView& v) { SelectFirstColumnLine(v); },
     [](UndoView& v) { v.WithDC([&v](CDC*) { v.form->SetSelectedLineColor(RGB(255, 0, 0)); }); }},
    {"TableLineWidth", [](UndoView& v) { SelectFirstColumnLine(v); },
     [](UndoView& v) { v.WithDC([&v](CDC*) { v.form->SetSelectedLineWidth(4); }); }},
    {"FillStyle", [](UndoView&) {}, [](UndoView& v) { OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetFillStyle(dc, 7); }); }},
    {"FillColour", [](UndoView&) {},
     [](UndoView& v) { OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetFillColor(dc, RGB(9, 8, 7)); }); }},
    {"BackgroundColour", [](UndoView&) {},
     [](UndoView& v) { OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetBackColor(dc, RGB(200, 220, 240)); }); }},
    {"PatternFill", [](UndoView&) {},
     [](UndoView& v) { OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetFillBlock(dc, PatternFillBlock()); }); }},
    {"BackgroundPicture", [](UndoView&) {},
     [](UndoView& v) {
         OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetBackgroundPicture(dc, BackgroundFile("back.bmp"), 2); });
     }},
    {"BackgroundMetafile", [](UndoView&) {},
     [](UndoView& v) {
         OnActiveUnit(v, [](CUnit* u, CDC* dc) { u->SetBackgroundMetafileFromFile(dc, BackgroundFile("back.emf")); });
     }},
    {"DiagonalLines", [](UndoView&) {},
     [](UndoView& v) {
         OnActiveUnit(v, [](CUnit* u, CDC* dc) {
             DiagonalLineStyle style;
             style.present = 1;
             style.count = 2;
             style.color = RGB(1, 2, 3);
             style.penPixels = 1;
             u->SetDiagonalLines(dc, style);
         });
     }},
    // The structure edits: cells at x 16, 76, 136, 196 and y 16, 46, 76, 106.
    {"SplitTopBottom", [](UndoView& v) { Seed(v, "甲"); }, Structure([](CTableForm* f) { f->SplitActiveUnit(1, nullptr); })},
    {"SplitIntoGrid", [](UndoView& v) { Seed(v, "甲"); },
     Structure([](CTableForm* f) { f->SplitActiveUnitIntoGrid(2, 2, nullptr, nullptr); })},
    {"EdgeColumn", [](UndoView&) {}, Structure([](CTableForm* f) { f->AddEdgeColumn(1, 60); })},
    {"EdgeRow", [](UndoView&) {}, Structure([](CTableForm* f) { f->AddEdgeRow(4, 30); })},
    {"InsertRow", [](UndoView& v) { SelectLineAt(v, {16, 46}, {196, 46}); },
     Structure([](CTableForm* f) { f->InsertRowAtLine(1); })},
    {"InsertColumn", [](UndoView& v) { SelectLineAt(v, {76, 16}, {76, 106}); },
     Structure([](CTableForm* f) { f->InsertColumnAtLine(0); })},
    {"DeleteRightColumn", [](UndoView& v) { SelectLineAt(v, {76, 16}, {76, 106}); },
     Structure([](CTableForm* f) { f->DeleteRightColumn(); })},
    {"DeleteRowBelow", [](UndoView& v) { SelectLineAt(v, {16, 46}, {196, 46}); },
     Structure([](CTableForm* f) { f->DeleteRowBelow(); })},
    {"DeleteLine", [](UndoView& v) { SelectLineAt(v, {76, 16}, {76, 106}); },
     Structure([](CTableForm* f) { f->DeleteSelectedLine(1); })},
    {"Fuse",
     [](UndoView& v) {
         v.form->SelectUnit(0);
         v.form->SelectUnit(1);
     },
     Structure([](CTableForm* f) { f->FuseSelectedUnits(); })},
    {"InnerMargins", [](UndoView&) {}, Structure([](CTableForm* f) { f->SetUnitInnerMargins(RECT{3, 2, 3, 2}, 0); })},
    // 水平合并 and 垂直合并 on a 2 x 2 block: a group of line deletions, one step.
    {"MergeRows",
     [](UndoView& v) {
         // These four nodes are the top-left 2 x 2 block: 0 and 1 in the first row, 4 and 5 below
         // them, since each row of the lattice has four nodes.
         for (int node : {0, 1, 4, 5})
             v.form->SelectUnit(node);
     },
     Structure([](CTableForm* f) { f->MergeRows(); })},
    {"MergeColumns",
     [](UndoView& v) {
         for (int node : {0, 1, 4, 5})
             v.form->SelectUnit(node);
     },
     Structure([](CTableForm* f) { f->MergeColumns(); })},
    // The character formats and the clipboard, through the view's commands.
    {"BoldOnATextSelection", [](UndoView& v) { SeedAndSelect(v, "abcd", 1, 3); },
     [](UndoView& v) { v.Command(32845); }},
    {"SizeAtTheCaretOfAnEmptyLine", [](UndoView&) {}, [](UndoView& v) { v.view->ApplyFontSize(20.0f); }},
    {"CutATextSelection", [](UndoView& v) { SeedAndSelect(v, "ab中cd", 1, 4); },
     [](UndoView& v) { v.Command(Cmd::kEditCut); }},
    {"PastePlainTextOfTwoLines",
     [](UndoView& v) {
         Seed(v, "ab");
         // The clipboard is shared between tests and is not part of the form's image, so each
         // paste case fills it itself and does not depend on what ran before.
         PutPlainText("x\r\ny");
     },
     [](UndoView& v) { v.Command(Cmd::kEditPaste); }},
    {"PasteOverATextSelection",
     [](UndoView& v) {
         SeedAndSelect(v, "abcd", 1, 3);
         PutPlainText("XYZ");
     },
     [](UndoView& v) { v.Command(Cmd::kEditPaste); }},
    // Line drags, sizes, styles, pen and eraser, sorting: each one step back.
    {"DragGridLine", [](UndoView& v) { SelectLineAt(v, {76, 16}, {76, 106}); },
     Structure([](CTableForm* f) { f->DragGridLine(0, 86, 1); })},
    {"MoveWholeLine", [](UndoView& v) { SelectLineAt(v, {16, 46}, {196, 46}); },
     Structure([](CTableForm* f) { f->MoveWholeLine(1, 66); })},
    {"HideLine", [](UndoView& v) { SelectLineAt(v, {76, 16}, {76, 106}); },
     Structure([](CTableForm* f) { f->HideSelectedLine(); })},
    {"HideAllLines", [](UndoView&) {}, Structure([](CTableForm* f) { f->HideAllLines(); })},
    {"LineStylesOfAllLines", [](UndoView&) {},
     Structure([](CTableForm* f) {
         LineStyleSettings s;
         s.change.lineColour = RGB(0, 0, 255);
         s.change.changeLineColour = 1;
         s.scope = 5;
         f->ApplyLineStyleChange(s, 2);
     })},
    {"BlockRowHeights", [](UndoView& v) { SelectUnits(v, {0, 4}); },
     Structure([](CTableForm* f) {
         // Units 0 and 4 are the first cells of rows one and two, so the array needs two heights.
         // Rows of 30 become 20 and 40; the total stays 60, but the image differs.
         CUIntArray heights;
         heights.Add(20);
         heights.Add(40);
         f->SetSelectedRowHeightsInBlock(heights);
     })},
    {"EqualColumnWidths",
     [](UndoView& v) {
         // The lattice starts with equal columns, and equalizing them would leave the image
         // unchanged, which the test rejects. Dragging the line at x = 76 to 96 first makes column
         // one 80 wide. That drag is then dropped from the log, so that only the equalizing can be
         // undone.
         SelectLineAt(v, {76, 16}, {76, 106});
         v.WithDC([&v](CDC*) { v.form->DragGridLine(0, 96, 1); });
         v.doc.ResetUndoLog();
         SelectUnits(v, {0, 1});
     },
     Structure([](CTableForm* f) { f->EqualizeColumnWidths(); })},
    {"ScaleBoth", [](UndoView&) {}, Structure([](CTableForm* f) { f->ScaleBoth(1.5f, 0); })},
    {"ScaleDownWithText", [](UndoView& v) { Seed(v, "甲"); }, Structure([](CTableForm* f) { f->ScaleVertically(0.5f, 1); })},
    {"CellSide", [](UndoView&) {}, Structure([](CTableForm* f) { f->MoveActiveCellSide(2, 1, 10, 0); })},
    {"CellSideWithTable", [](UndoView&) {}, Structure([](CTableForm* f) { f->MoveActiveCellSide(4, 3, 10, 1); })},
    {"SelectionEdges", [](UndoView& v) { SelectUnits(v, {1}); },
     Structure([](CTableForm* f) { f->MoveSelectionEdges(0, 8); })},
    {"SortRows",
     [](UndoView& v) {
         // The first column gets 3, 1, 2 from top to bottom, an order that sorting has to change.
         // Positions are used to move between the rows, and the DC is needed for the move but not
         // for the typing.
         for (const auto& [at, text] : {std::pair{POINT{16, 16}, "3"}, {POINT{16, 46}, "1"}, {POINT{16, 76}, "2"}}) {
             v.WithDC([&](CDC*) { v.form->SetActiveAt(&at); });
             v.Type(text);
         }
         // Returns to the first cell, because typing left the third row active. The log is emptied
         // after that, so neither the typing nor the moves count as steps, and then all nine units
         // are selected for the sort.
         v.WithDC([&v](CDC*) { v.form->SetActiveAt(&kFirstCell); });
         v.doc.ResetUndoLog();
         SelectUnits(v, {0, 1, 2, 4, 5, 6, 8, 9, 10});
     },
     Structure([](CTableForm* f) { f->SortSelectionRows(1, 0); })},
    {"PenStroke", [](UndoView& v) { v.form->TogglePen(); }, [](UndoView& v) { MouseDrag(v, {20, 31}, {130, 31}); }},
    {"EraserStroke", [](UndoView& v) { v.form->ToggleEraser(); }, [](UndoView& v) { MouseDrag(v, {76, 16}, {76, 106}); }},
    {"DeleteForm", [](UndoView&) {},
     [](UndoView& v) { v.WithDC([&v](CDC* dc) { v.doc.GetFormList().DeleteCurrentForm(dc, 1); }); }},
};

class ViewUndoEdits : public testing::TestWithParam<EditCase> {};

// Each case runs on a view of its own. The second undo matters as much as the first: it shows that
// the redo rebuilt a usable undo record and did not only restore the picture of the form.
TEST_P(ViewUndoEdits, UndoAndRedoGiveTheImagesBeforeAndAfter)
{
    UndoView v;
    GetParam().prepare(v);
    const Bytes before = v.Image();
    GetParam().edit(v);
    const Bytes after = v.Image();
    // An edit that did nothing would make the comparisons after undo and redo pass without proving
    // anything, so the case stops here.
    ASSERT_NE(before, after) << "the edit changed the form";
    ASSERT_TRUE(v.doc.CanUndoLog()) << "the edit recorded itself";
    v.Undo();
    EXPECT_TRUE(SameImage(v.Image(), before));
    EXPECT_FALSE(v.doc.CanUndoLog());
    v.Redo();
    EXPECT_TRUE(SameImage(v.Image(), after));
    v.Undo();
    EXPECT_TRUE(SameImage(v.Image(), before)) << "a second round gives the same";
    EXPECT_TRUE(v.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Edits, ViewUndoEdits, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(ViewUndo, ProtectedTableLinesRefuseAStructuralUndo)
{
    UndoView v;
    SelectFirstColumnLine(v);
    v.WithDC([&v](CDC*) { v.form->SetSelectedLineColor(RGB(255, 0, 0)); });
    // Protection is switched on after the recolouring, which therefore is recorded normally; it is
    // the undo that meets the protection. The image is taken after this call, so the protection
    // setting itself cannot show up as a difference.
    v.form->SetProtection(1, 0, 0);
    const Bytes after = v.Image();
    v.Undo();
    EXPECT_EQ(v.Image(), after) << "nothing changes";
    ASSERT_EQ(v.boxes.size(), 1u);
    EXPECT_EQ(v.boxes[0], LoadStringById(239));
    EXPECT_TRUE(v.doc.CanUndoLog()) << "the log stands where it stood";
    EXPECT_FALSE(v.doc.CanRedoLog());
}

// ---- form records of commands that record groups and unit formats ----------------------------

// Selects the first n units of the form in node order.
void SelectUnits(UndoView& v, int n)
{
    // The loop toggles, so a unit that was still selected would be switched off. Nodes without a
    // unit are passed over and not counted: on the 3 x 3 form n = 3 picks nodes 0, 1 and 2.
    v.form->ClearUnitSelection(0);
    int picked = 0;
    v.form->ForEachNode([&](int i, CGridNode& node) {
        if (node.holdsUnit && picked < n) {
            v.form->ToggleUnitSelection(i);
            ++picked;
        }
    });
}

const EditCase kFormRecords[] = {
    // 文字行间距 on three selected units: a group of three unit records.
    {"LineSpacingGroupOnThreeUnits",
     [](UndoView& v) {
         v.Type("a");
         v.doc.ResetUndoLog();
     },
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             SelectUnits(v, 3);
             const int spacing = 14;
             // This record opens the group and the one of type 0x1230 after the loop closes it.
             // Between them each unit contributes its position note and its own spacing record.
             // One undo must take all of it, so the two calls have to stay paired around the loop.
             v.form->RecordUndo(0x1350, &spacing);
             for (int node : std::vector<int>{0, 1, 2}) {
                 CUnit* u = v.Unit(node);
                 // The unit has to be made active before the position is noted, or the note would
                 // name the unit handled before it.
                 v.form->SetActive(node, 1);
                 v.form->RecordActivePositionUndo();
                 u->SetLineSpacing(dc, spacing);
             }
             v.form->RecordUndo(0x1230);
         });
     }},
    // 水平合并-like group of two form records.
    {"MergeGroupOfTwoLineColours", [](UndoView&) {},
     [](UndoView& v) {
         v.WithDC([&v](CDC*) {
             // The count is 2 because two line edits follow, the colour and the width. The same
             // count goes into the opening record and into the closing one, so another edit in
             // between means changing it.
             const int count = 2;
             v.form->RecordUndo(0x19A0, &count);
             SelectFirstColumnLine(v);
             v.form->SetSelectedLineColor(RGB(0, 0, 255));
             v.form->SetSelectedLineWidth(3);
             v.form->RecordUndo(0x1980, &count);
         });
     }},
    {"VerticalAlignmentOfSelectedUnits", [](UndoView&) {},
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             SelectUnits(v, 2);
             const int bottom = 2;
             // One form record stands for both selected units, so there are no position notes and
             // no closing record. It is taken before the loop, while the units still have their
             // old alignment.
             v.form->RecordUndo(0x11F0, &bottom);
             for (int node : std::vector<int>{0, 1})
                 v.Unit(node)->SetVerticalAlignment(dc, bottom, FALSE, TRUE, TRUE, FALSE);
         });
     }},
    {"ParagraphAlignmentOfSelectedUnits", [](UndoView& v) { Seed(v, "ab"); },
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             SelectUnits(v, 2);
             const BYTE right = kAlignRight;
             v.form->RecordUndo(0x11E0, &right);
             for (int node : std::vector<int>{0, 1})
                 v.Unit(node)->SetAllLinesAlignment(dc, right);
         });
     }},
    // 黑体 on two selected units with text: their whole text, one record.
    {"BoldOnSelectedUnits",
     [](UndoView& v) {
         v.Type("ab");
         v.Key(Qt::Key_Tab);
         v.Type("c");
         v.doc.ResetUndoLog();
         // The selection is made after the log is emptied and before the first image is taken, so
         // it belongs to the starting state and not to the edit.
         SelectUnits(v, 2);
     },
     [](UndoView& v) {
         v.WithDC([&v](CDC*) {
             CharFormatChange bold;
             bold.styleValues = bold.styleMask = 1;
             v.form->ApplyFormatToSelection(&bold);
         });
     }},
    {"InnerMarginsOfTheActiveUnit", [](UndoView&) {},
     [](UndoView& v) {
         v.WithDC([&v](CDC* dc) {
             const RECT margins{3, 2, 3, 2};
             // The form record comes before SetMargins, while the unit still has the margins that
             // undo must bring back.
             v.form->RecordUndo(0x12C0, &margins);
             v.form->GetActiveUnit()->SetMargins(margins, 1);
             v.form->GetActiveUnit()->Refresh(dc, nullptr);
         });
     }},
};

class ViewUndoFormRecords : public testing::TestWithParam<EditCase> {};

// Stricter than the test of single edits in one point: after the redo nothing may be left to redo.
// A group that was split on the way back would show up there even if the images matched.
TEST_P(ViewUndoFormRecords, OneUndoAndOneRedoTakeTheWholeChange)
{
    UndoView v;
    GetParam().prepare(v);
    const Bytes before = v.Image();
    GetParam().edit(v);
    const Bytes after = v.Image();
    ASSERT_NE(before, after);
    v.Undo();
    EXPECT_TRUE(SameImage(v.Image(), before));
    EXPECT_FALSE(v.doc.CanUndoLog()) << "one step took the whole group";
    v.Redo();
    EXPECT_TRUE(SameImage(v.Image(), after));
    EXPECT_FALSE(v.doc.CanRedoLog());
}

INSTANTIATE_TEST_SUITE_P(FormRecords, ViewUndoFormRecords, testing::ValuesIn(kFormRecords),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(ViewUndo, AFillThatReplacedAPictureGivesThePictureBackOnUndo)
{
    UndoView v;
    CUnit* u = v.form->GetActiveUnit();
    v.WithDC([&](CDC* dc) {
        u->SetBackgroundPicture(dc, BackgroundFile("back.bmp"), 1);
        // The picture becomes the starting state, so the fill is the one step to undo.
        // SetFillStyle clears the picture's path, which the assertion below confirms before the
        // undo is tried.
        v.doc.ResetUndoLog();
        u->SetFillStyle(dc, 5);
    });
    ASSERT_TRUE(u->GetBackPicturePath().IsEmpty());
    v.Undo();
    EXPECT_EQ(u->GetBackPicturePath(), BackgroundFile("back.bmp"));
    // The picture was set with mode 1 but is expected back with mode 2: undo returns the path, not
    // the mode that was in use before.
    EXPECT_EQ(u->GetBackPictureMode(), 2) << "brought back tiled";
    v.Redo();
    EXPECT_EQ(u->GetFill().style, 5);
}

TEST(ViewUndo, AProtectedBackgroundStillTakesItsFillColourBack)
{
    UndoView v;
    CUnit* u = v.form->GetActiveUnit();
    v.WithDC([&](CDC* dc) {
        u->SetBackColor(dc, RGB(1, 1, 1));
        u->SetFillColor(dc, RGB(2, 2, 2));
    });
    // Set after both edits, so both are in the log. Undo works from the newest: the fill colour
    // goes first and is let through, then the background colour is refused with one message and
    // keeps its value.
    u->Protection().background = 1;
    v.Undo();
    EXPECT_EQ(COLORREF(u->GetFill().color), COLORREF(0)) << "the fill colour goes back";
    v.Undo();
    EXPECT_EQ(u->GetBackColor(), RGB(1, 1, 1)) << "the background colour is protected";
    ASSERT_EQ(v.boxes.size(), 1u);
    EXPECT_EQ(v.boxes[0], LoadStringById(239));
}

// 单元背景 on three selected units: one undo gives each its own colour back.
TEST(ViewUndo, ABackgroundGroupOnThreeUnitsGoesBackInOneStep)
{
    UndoView v;
    // Three different colours, so an undo that gave all units the same colour, or mixed the units
    // up, would fail the checks at the end.
    const COLORREF old[3] = {RGB(10, 0, 0), RGB(0, 10, 0), RGB(0, 0, 10)};
    v.WithDC([&](CDC*) {
        for (int i = 0; i < 3; ++i)
            v.Unit(i)->SetBackColorRaw(old[i]);
    });
    // The raw setter leaves no record: after the single undo below the log is expected to be
    // empty. The old colours are therefore already part of this image.
    const Bytes before = v.Image();
    v.WithDC([&](CDC* dc) {
        SelectUnits(v, 3);
        const BYTE request[44] = {};
        v.form->RecordUndo(0x1201, request);
        for (int i = 0; i < 3; ++i) {
            v.form->SetActive(i, 1);
            v.form->RecordActivePositionUndo();
            v.Unit(i)->SetBackColor(dc, RGB(255, 255, 0));
        }
        v.form->RecordUndo(0x1230);
    });
    const Bytes after = v.Image();
    v.Undo();
    EXPECT_EQ(v.Image(), before);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v.Unit(i)->GetBackColor(), old[i]);
    EXPECT_FALSE(v.doc.CanUndoLog());
    v.Redo();
    EXPECT_EQ(v.Image(), after);
}

// ---- records of lattice edits ------------------------------------------------------------------

// The lattice edits record before they change the form; here the change is
// a lattice built anew, as an edit of that kind leaves one.
void RecordAndRebuild(UndoView& v, int type, int rows, int columns)
{
    v.WithDC([&](CDC*) {
        // The record has to be taken while the old lattice still stands, since undo rebuilds the
        // form from it. The new cells are 50 x 20 instead of 60 x 30, so the image changes even if
        // the row and column counts stay the same.
        v.form->RecordUndo(type);
        v.form->BuildLattice(&rows, &columns, 50, 20);
        v.doc.GetFormList().PrepareAllForms(v.form->GetDC());
        // The rebuilt lattice may have fewer nodes than the old one, so the former active index
        // cannot be kept. The top-left node exists in every lattice built here.
        v.form->SetActive(v.form->GetTopLeftNode(), 1);
    });
}

class ViewUndoLatticeRecords : public testing::TestWithParam<int> {};

TEST_P(ViewUndoLatticeRecords, UndoPutsTheFormBackAndRedoTheEditsResult)
{
    UndoView v;
    v.Type("前");
    v.doc.ResetUndoLog();
    const Bytes before = v.Image();
    RecordAndRebuild(v, GetParam(), 4, 2);
    const Bytes after = v.Image();
    ASSERT_NE(before, after);
    v.Undo();
    EXPECT_EQ(v.Image(), before);
    // The text is read through the active node and not through a fixed index, so this also checks
    // that undo restored a valid active unit.
    EXPECT_EQ(v.Text(v.form->GetActiveNode()), Gbk("前"));
    v.Redo();
    EXPECT_EQ(v.Image(), after);
    v.Undo();
    EXPECT_EQ(v.Image(), before);
    EXPECT_TRUE(v.boxes.empty());
}

// No name generator is given, so gtest numbers the cases from 0 in this order: case 5, for
// example, is type 0x10C0. New types are best added at the end to keep the numbers stable.
INSTANTIATE_TEST_SUITE_P(Types, ViewUndoLatticeRecords,
                         testing::Values(0x1020, 0x1035, 0x1040, 0x1070, 0x1090, 0x10C0, 0x1150, 0x1190, 0x1240,
                                         0x1266, 0x12A4, 0x1360, 0x19B0, 0x1A00, 0x1A60, 0x1AB0));

TEST(ViewUndo, ALatticeRecordUndoneRedoesAfterItsLogWasParked)
{
    UndoView v;
    RecordAndRebuild(v, 0x1240, 2, 2);
    const Bytes after = v.Image();
    v.Undo();
    // With TRUE the current log is put away under the given key and the view sees an empty one, so
    // Redo is disabled. The call with FALSE brings it back, and the image kept for the redo has to
    // survive the trip.
    v.doc.ExchangeUndoLog("T", 0, TRUE, FALSE);
    EXPECT_FALSE(v.Enabled(Cmd::kEditRedo));
    v.doc.ExchangeUndoLog("T", 0, FALSE, FALSE);
    v.Redo();
    EXPECT_EQ(v.Image(), after);
}

TEST(ViewUndo, ProtectedLinesStopALatticeUndoAndTheLogStays)
{
    UndoView v;
    RecordAndRebuild(v, 0x10D0, 3, 4);
    v.form->SetProtection(1, 0, 0);
    const Bytes after = v.Image();
    v.Undo();
    EXPECT_EQ(v.Image(), after);
    ASSERT_EQ(v.boxes.size(), 1u);
    EXPECT_EQ(v.boxes[0], LoadStringById(239));
    EXPECT_TRUE(v.doc.CanUndoLog());
    EXPECT_FALSE(v.doc.CanRedoLog());
}

TEST(ViewUndo, EachProtectionStopsOnlyItsOwnRecords)
{
    struct Case {
        int type;
        int lines, sort;
        bool refused;
    };
    // Each of the two record types is tried under both protections. Type 0x1360 is stopped by the
    // sort protection and ignores the one on lines; type 0x1150 is the other way round.
    for (const Case& c : {Case{0x1360, 0, 1, true}, Case{0x1360, 1, 0, false}, Case{0x1150, 1, 0, true},
                          Case{0x1150, 0, 1, false}}) {
        // A fresh view for each case, so that the boxes and the log counted below come from this
        // case alone.
        UndoView v;
        RecordAndRebuild(v, c.type, 2, 2);
        v.form->SetProtection(c.lines, 0, c.sort);
        v.Undo();
        EXPECT_EQ(v.boxes.size(), c.refused ? 1u : 0u) << std::hex << c.type;
        // A refused step stays in the log and an accepted one leaves it empty, since only one
        // record was made. CanUndoLog therefore has to equal refused.
        EXPECT_EQ(v.doc.CanUndoLog() != 0, c.refused) << std::hex << c.type;
    }
}

TEST(ViewUndo, AHiddenLineRecordKeepsEachSegmentsOldMark)
{
    UndoView v;
    SelectFirstColumnLine(v);
    CGridNode* n = v.form->GetGridNodes();
    // The second node of the left border, node 4 on the 3 x 3 form. Hiding only its down segment
    // gives the three segments the marks 0, 1, 0, which shows whether they are stored one by one
    // and in order from the top.
    const int middle = n[v.form->GetTopLeftNode()].down;
    n[middle].downStyle.hidden = 1;
    v.form->RecordUndo(0x11A0);
    IUndoLogAccess* log = v.view->GetUndoLog();
    // The record is read directly from the log, without an undo. RecordBefore gives the record
    // that ends at the current position, which is the one just written.
    const BYTE* record = UndoEntry::RecordBefore(log->GetCurrentUndoEntry());
    ASSERT_EQ(UndoEntry::RecordType(record), 0x11A0);
    // The integer at 20 is the offset of the marks, counted from the start of the record, and the
    // one at 24 is their length in bytes: three segments with 4 bytes each make 12.
    const int marks = UndoEntry::ReadInt(record + 20);
    ASSERT_EQ(UndoEntry::ReadInt(record + 24), 12) << "three segments";
    EXPECT_EQ(UndoEntry::ReadInt(record + marks), 0);
    EXPECT_EQ(UndoEntry::ReadInt(record + marks + 4), 1);
    EXPECT_EQ(UndoEntry::ReadInt(record + marks + 8), 0);
}

// ---- the lattice records' images inside the log ------------------------------------------------

// A 设置表线 step as the command takes it: the record first, then the form's
// top line in another colour; every step's image has the same size.
void RecolourTopLine(UndoView& v, int step)
{
    v.WithDC([&](CDC*) {
        v.form->RecordUndo(0x1135);
        // The step number goes into the red part, so each step leaves an image of its own and a
        // comparison tells exactly which step was restored. Only the segment to the right of the
        // top-left node changes.
        v.form->GetGridNodes()[v.form->GetTopLeftNode()].rightStyle.lineColour = RGB(step, 0, 0);
    });
}

// Bytes the process holds on its heap now.
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer replaces the allocator, so glibc's own statistics would not see these blocks.
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A log sized for exactly n such steps keeps all n, undoes and redoes them
// all within its room (each undone step keeps its redo image there), and
// the step after drops only the oldest.
TEST(ViewUndo, ASmallLogTakesBackEveryLatticeStepItsSizeHolds)
{
    int recordLength = 0;
    {
        // A throwaway view with the normal log size measures how long one such record is. It is
        // gone before the capacity is overridden, and the real view is built after that.
        UndoView probe;
        RecolourTopLine(probe, 1);
        recordLength = UndoEntry::LengthBefore(probe.view->GetUndoLog()->GetCurrentUndoEntry());
    }
    ASSERT_GT(recordLength, 0);
    constexpr int kSteps = 6;
    // The override is static, so a destructor takes it back even when an ASSERT leaves the test
    // early. The size is one header plus, for each of the six steps, a header and the record; one
    // byte less would no longer hold all six.
    struct SmallLog {
        explicit SmallLog(int capacity) { CUndoLog::SetCapacityOverride(capacity); }
        ~SmallLog() { CUndoLog::SetCapacityOverride(0); }
    } small(UndoEntry::kHeaderSize + kSteps * (UndoEntry::kHeaderSize + recordLength));
    {
        UndoView v;
        // Index 0 is the untouched form and index k the form after step k. Undoing step k must
        // therefore give images[k - 1], and redoing it images[k].
        std::vector<Bytes> images{v.Image()};
        for (int step = 1; step <= kSteps; ++step) {
            RecolourTopLine(v, step);
            images.push_back(v.Image());
        }
        for (int step = kSteps - 1; step >= 0; --step) {
            ASSERT_TRUE(v.doc.CanUndoLog()) << "step " << step + 1 << " was dropped";
            v.Undo();
            EXPECT_TRUE(SameImage(v.Image(), images[size_t(step)])) << "undo to step " << step;
        }
        EXPECT_FALSE(v.doc.CanUndoLog());
        for (int step = 1; step <= kSteps; ++step) {
            ASSERT_TRUE(v.doc.CanRedoLog()) << "the redo of step " << step << " was dropped";
            v.Redo();
            EXPECT_TRUE(SameImage(v.Image(), images[size_t(step)])) << "redo of step " << step;
        }
        // After all redos the log is full to the last byte, which is what makes the next step push
        // out an old one.
        EXPECT_EQ(v.doc.GetUndoLog().GetUsedLength(), v.doc.GetUndoLog().GetCapacity());
        RecolourTopLine(v, kSteps + 1);
        int undone = 0;
        // The bound ends the loop even if undo never empties the log. In that case undone reaches
        // 7 and the check below fails instead of the test hanging.
        while (v.doc.CanUndoLog() && undone <= kSteps) {
            v.Undo();
            ++undone;
        }
        EXPECT_EQ(undone, kSteps) << "only the oldest step goes";
        // Step 1 was dropped to make room for step 7, so the six undos take back steps 7 to 2 and
        // stop at the form as step 1 left it.
        EXPECT_TRUE(SameImage(v.Image(), images[1]));
        EXPECT_TRUE(v.boxes.empty()) << "no step was too large for the log";
    }
}

// The images undone steps keep for their redo live in the document's log,
// parked with it when another item is shown: closing the document gives
// their memory back.
TEST(ViewUndo, ClosingTheDocumentFreesTheImagesOfUndoneSteps)
{
    constexpr int kSteps = 8;
    // Long text makes the images large enough to stand out from other allocations. Nine units with
    // 20000 characters give about 180000 bytes for each image and roughly 1.4 million for eight
    // steps, above the 1 MiB the test asks for below.
    const CString longText(std::string(20000, 'x').c_str());
    size_t imageBytes = 0;
    auto undoSteps = [&] {
        {
            UndoView v;
            // Runs over all 16 nodes of the 3 x 3 form; those on the right and bottom borders have
            // no unit and are skipped.
            for (int node = 0; node < 16; ++node)
                if (CUnit* unit = v.Unit(node))
                    unit->SetText(&longText);
            for (int step = 1; step <= kSteps; ++step)
                RecolourTopLine(v, step);
            imageBytes = v.Image().size() * kSteps;
            for (int step = 0; step < kSteps; ++step)
                v.Undo();
            EXPECT_FALSE(v.doc.CanUndoLog());
            // Parks the log with the redo images in it, so that closing the document has to free a
            // parked log and not just the one in use.
            v.doc.ExchangeUndoLog("T", 0, TRUE, FALSE);
        }
        // The closed windows go as the event loop would take them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    undoSteps(); // the toolkit's caches fill once
    const size_t before = HeapInUse();
    undoSteps();
    const size_t after = HeapInUse();
    // Guards the measurement: with smaller images the limit of a quarter could be lost in ordinary
    // heap noise.
    ASSERT_GT(imageBytes, size_t(1) << 20);
    // The difference is clamped to 0 because the sizes are unsigned and the heap may have shrunk.
    // A quarter of eight images is two, so keeping the images of more than two steps fails the
    // test.
    EXPECT_LT(after > before ? after - before : 0, imageBytes / 4)
        << "bytes still held after the document closed, of " << imageBytes << " in the undone steps' images";
}

// ---- the form list ---------------------------------------------------------------------------

// The forms in list order: id and stored top.
std::vector<std::pair<int, int>> Layout(CFormList& list)
{
    std::vector<std::pair<int, int>> out;
    for (POSITION p = list.GetHeadPosition(); p;) {
        // GetNext returns the form at p and moves p on to the next one, null after the last.
        // Comparing two of these vectors checks the order, the ids and the vertical places in one
        // go.
        CTableForm* f = list.GetNext(p);
        RECT r;
        f->GetFormRect(&r);
        out.emplace_back(f->GetFormId(), int(r.top));
    }
    return out;
}

TEST(FormListUndo, UndoOfADeletedFormPutsItBackInItsPlace)
{
    UndoView v;
    v.AddForm(2);
    v.AddForm(4);
    CFormList& list = v.doc.GetFormList();
    // Id 1 is the middle one of the three forms, so the deletion has a neighbour on each side. The
    // typing that follows goes into this form, which lets the image comparison prove that its
    // content comes back too.
    v.WithDC([&](CDC* dc) { list.ActivateFormById(dc, 1, 0); });
    v.Type("中");
    v.doc.ResetUndoLog();
    const auto before = Layout(list);
    ASSERT_EQ(before.size(), 3u);
    const Bytes image = v.Image();

    v.WithDC([&](CDC* dc) { list.DeleteCurrentForm(dc, 1); });
    const auto after = Layout(list);
    ASSERT_EQ(after.size(), 2u);
    // Index 1 after the deletion is the form that had index 2 before it, now expected higher up on
    // the page.
    EXPECT_LT(after[1].second, before[2].second) << "the form below moved up";

    v.Undo();
    EXPECT_EQ(Layout(list), before) << "between the same neighbours, with its id, the form below moved back";
    EXPECT_EQ(v.Image(), image);
    EXPECT_EQ(list.GetCurrentForm()->GetFormId(), 1);
    v.Redo();
    EXPECT_EQ(Layout(list), after);
    EXPECT_TRUE(v.boxes.empty());
}

TEST(FormListUndo, AnInsertedFormGoesAndComesBackWithItsIdAndSize)
{
    UndoView v;
    CFormList& list = v.doc.GetFormList();
    CTableForm* below = v.AddForm(2);
    // AddForm left the lower form current. The first one is made current again so that the
    // insertion lands between the two.
    v.WithDC([&](CDC* dc) { list.ActivateForm(dc, v.form, 0); });
    RECT followerRect;
    // Taken before the insertion pushes the lower form down. Undo needs this place to move it back
    // up, so it also goes into the description as the follower.
    below->GetFormRect(&followerRect);
    // The new-form command inserts a 2 x 4 form after the first one.
    CTableForm* added = nullptr;
    v.WithDC([&](CDC* dc) {
        added = new CTableForm(v.view, dc, 1.0f);
        const POINT at = list.InsertForm(dc, added, FORM_INSERT_AFTER, 2 * 25, nullptr, -1, nullptr, 0);
        added->SetOrigin(at.x, at.y);
        int rows = 2, columns = 4;
        added->BuildLattice(&rows, &columns, 40, 25);
        list.ActivateForm(dc, added, 1);
        // Redo builds the form again from this description, so its counts and sizes must agree
        // with the BuildLattice call above: 2 rows, 4 columns, cells of 40 x 25.
        NewFormDescription d;
        d.columns = 4;
        d.rows = 2;
        d.columnWidth = 40;
        d.rowHeight = 25;
        d.where = FORM_INSERT_AFTER;
        d.previousId = v.form->GetFormId();
        d.follower = POINT{followerRect.left, followerRect.top};
        // Recorded after the form is in the list, unlike the lattice edits, which record before
        // they change anything.
        list.RecordUndo(kUndoInsertForm, &d, nullptr);
    });
    // The id is read now because undo removes the form, and the pointer must not be used after
    // that. From here on the form is looked up by its id.
    const int id = added->GetFormId();
    const auto inserted = Layout(list);
    const Bytes image = v.Image();
    v.Undo();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindFormById(id), nullptr);
    EXPECT_EQ(Layout(list)[1].second, int(followerRect.top)) << "the form below goes back up";
    v.Redo();
    EXPECT_EQ(Layout(list), inserted);
    EXPECT_EQ(v.Image(), image);
    EXPECT_EQ(list.GetCurrentForm()->GetFormId(), id);
}

TEST(FormListUndo, TheOnlyFormDeletedComesBackIntoTheEmptyList)
{
    UndoView v;
    const auto before = Layout(v.doc.GetFormList());
    v.WithDC([&](CDC* dc) { v.doc.GetFormList().DeleteCurrentForm(dc, 1); });
    ASSERT_TRUE(v.doc.GetFormList().IsEmpty());
    v.Undo();
    EXPECT_EQ(Layout(v.doc.GetFormList()), before);
    // The document keeps its own pointer to the active form. It has to point at the restored form,
    // not at the one that was deleted.
    EXPECT_EQ(v.doc.m_pActiveForm, v.doc.GetFormList().GetCurrentForm());
}

TEST(FormListUndo, ARedonePasteKeepsItsId)
{
    UndoView v;
    const UINT format = RegisterClipboardFormat(LoadStringById(302));
    // Puts a form on the clipboard in the program's registered format, so that PasteForm can read
    // it back through the data object below.
    const Bytes copy = v.doc.GetFormList().SaveFormToBuffer(v.form);
    ASSERT_TRUE(OpenClipboard());
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(format, copy.data(), copy.size()));
    ASSERT_TRUE(CloseClipboard());
    v.AddForm(2);
    int id = -1;
    v.WithDC([&](CDC* dc) {
        COleDataObject data;
        // An ASSERT inside the lambda ends only the lambda, so WithDC still detaches and releases
        // the DC. The id then keeps its starting value of -1.
        ASSERT_TRUE(data.AttachClipboard());
        CTableForm* pasted = v.doc.GetFormList().PasteForm(dc, &data, format, FORM_INSERT_BEFORE, 0, nullptr, 0, -1, 0);
        ASSERT_NE(pasted, nullptr);
        id = pasted->GetFormId();
    });
    const auto pastedLayout = Layout(v.doc.GetFormList());
    v.Undo();
    EXPECT_EQ(v.doc.GetFormList().GetCount(), 2);
    EXPECT_EQ(v.doc.GetFormList().FindFormById(id), nullptr);
    v.Redo();
    EXPECT_EQ(Layout(v.doc.GetFormList()), pastedLayout);
    ASSERT_NE(v.doc.GetFormList().FindFormById(id), nullptr);
}

} // namespace

// ---- 剪切, 复制, 粘贴 and the font styles of the view -------------------------------------------

int Check(UndoView& v, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    // Set to -1 beforehand, so a command whose handler never sets a check mark can be told from
    // one that reports it as off, which gives 0.
    ui.m_nCheck = -1;
    ui.DoUpdate(v.view, TRUE);
    return ui.m_nCheck;
}

TEST(ViewClipboard, CopiedTextPastesIntoAnotherUnitAndReachesOtherPrograms)
{
    UndoView v;
    EXPECT_FALSE(v.Enabled(Cmd::kEditCopy)) << "no text selection";
    SeedAndSelect(v, "ab中cd", 1, 4);
    ASSERT_TRUE(v.Enabled(Cmd::kEditCopy));
    ASSERT_TRUE(v.Enabled(Cmd::kEditCut));
    v.Command(Cmd::kEditCopy);
    std::vector<BYTE> plain;
    ASSERT_TRUE(GetClipboardData(CF_TEXT, plain));
    EXPECT_EQ(CString(reinterpret_cast<const char*>(plain.data())), Gbk("b中"));

    v.Key(Qt::Key_Tab);
    ASSERT_TRUE(v.Enabled(Cmd::kEditPaste));
    v.Command(Cmd::kEditPaste);
    EXPECT_EQ(v.Text(1), Gbk("b中"));
    EXPECT_EQ(v.Text(0), Gbk("ab中cd")) << "a copy leaves the source";
    v.Undo();
    EXPECT_EQ(v.Text(1), CString(""));
    EXPECT_TRUE(v.boxes.empty());
}

TEST(ViewClipboard, ABusyClipboardShowsItsMessageAndLeavesTheUnit)
{
    UndoView v;
    SeedAndSelect(v, "abcd", 1, 3);
    // Any handle other than the view's will do; it only stands for another owner and no window is
    // looked up with it. While that owner holds the clipboard open, the view cannot open it.
    const HWND other = reinterpret_cast<HWND>(uintptr_t(0x7171));
    ASSERT_TRUE(OpenClipboard(other));
    v.Command(Cmd::kEditCopy);
    v.Command(Cmd::kEditCut);
    // The clipboard must be given back here, or the clipboard tests that follow would find it busy
    // as well.
    CloseClipboard();
    EXPECT_EQ(v.Text(0), CString("abcd"));
    EXPECT_FALSE(v.doc.CanUndoLog()) << "nothing was recorded";
    // One box for each command, with different texts: the first is for the copy, the second for
    // the cut.
    ASSERT_EQ(v.boxes.size(), 2u);
    EXPECT_EQ(v.boxes[0], LoadStringById(243));
    EXPECT_EQ(v.boxes[1], LoadStringById(118));
}

TEST(ViewClipboard, CuttingSelectedUnitsThatAreAllReadOnlyChangesNothing)
{
    UndoView v;
    v.Type("ab");
    v.Key(Qt::Key_Tab);
    v.Type("c");
    v.doc.ResetUndoLog();
    SelectUnits(v, 2);
    v.Unit(0)->SetReadOnly(1);
    v.Unit(1)->SetReadOnly(1);
    // Taken after the units were made read-only, so that setting is not mistaken for a change made
    // by the cut.
    const Bytes before = v.Image();
    v.Command(Cmd::kEditCut);
    EXPECT_EQ(v.Image(), before);
    EXPECT_FALSE(v.doc.CanUndoLog());
}

TEST(ViewClipboard, PasteIsOfferedOnlyForTextOnTheClipboard)
{
    UndoView v;
    // The clipboard may still hold text from an earlier test, so it is emptied before the disabled
    // state is checked.
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(v.Enabled(Cmd::kEditPaste));
    PutPlainText("x");
    EXPECT_TRUE(v.Enabled(Cmd::kEditPaste));
    v.Unit(0)->SetReadOnly(1);
    // The command is sent without asking whether it is enabled, so its own handling has to refuse
    // the read-only unit.
    v.Command(Cmd::kEditPaste);
    EXPECT_EQ(v.Text(0), CString("")) << "a read-only unit takes nothing";
}

TEST(ViewFormat, BoldFollowsTheSelectionAndTogglesIt)
{
    UndoView v;
    SeedAndSelect(v, "abcd", 1, 3);
    EXPECT_TRUE(v.Enabled(32845));
    EXPECT_EQ(Check(v, 32845), 0);
    v.Command(32845);
    EXPECT_EQ(Check(v, 32845), 1) << "the selection is bold now";
    v.Command(32845);
    EXPECT_EQ(Check(v, 32845), 0) << "a second 黑体 takes it off";

    v.Unit(0)->Protection().font = 1;
    v.Unit(0)->ClearSelection(nullptr);
    EXPECT_FALSE(v.Enabled(32845)) << "a font-protected unit offers no style";
}

// 剪切 and a fill on selected units: one step each way. The replay makes each
// unit active in turn, so the units' contents are compared, not the image.
TEST(ViewUndo, CuttingSelectedUnitsComesBackInOneStep)
{
    UndoView v;
    v.Type("ab");
    v.Key(Qt::Key_Tab);
    v.Type("c");
    v.doc.ResetUndoLog();
    // The third selected unit is empty, so the group also covers a unit with nothing to cut and
    // must still be one step.
    SelectUnits(v, 3);
    v.Command(Cmd::kEditCut);
    EXPECT_EQ(v.Text(0), CString(""));
    EXPECT_EQ(v.Text(1), CString(""));
    v.Undo();
    EXPECT_EQ(v.Text(0), CString("ab"));
    EXPECT_EQ(v.Text(1), CString("c"));
    EXPECT_FALSE(v.doc.CanUndoLog());
    v.Redo();
    EXPECT_EQ(v.Text(0), CString(""));
    EXPECT_EQ(v.Text(1), CString(""));
    EXPECT_FALSE(v.doc.CanRedoLog());
    EXPECT_TRUE(v.boxes.empty());
}

TEST(ViewUndo, AFillOfSelectedUnitsComesBackInOneStep)
{
    UndoView v;
    SelectUnits(v, 2);
    FillBlock fill;
    fill.style = 1;
    fill.color = RGB(0, 128, 0);
    fill.kind = 7;
    v.WithDC([&](CDC*) { v.form->SetFillOfSelection(fill); });
    ASSERT_EQ(COLORREF(v.Unit(1)->GetFill().color), RGB(0, 128, 0));
    v.Undo();
    // A style of -1 is what the units start with, as the untouched third unit shows at the end of
    // this test.
    EXPECT_EQ(v.Unit(0)->GetFill().style, -1);
    EXPECT_EQ(v.Unit(1)->GetFill().style, -1);
    EXPECT_FALSE(v.doc.CanUndoLog());
    v.Redo();
    EXPECT_EQ(v.Unit(0)->GetFill().kind, 7);
    EXPECT_EQ(COLORREF(v.Unit(1)->GetFill().color), RGB(0, 128, 0));
    EXPECT_EQ(v.Unit(2)->GetFill().style, -1) << "an unselected unit keeps its fill";
}

// 单元背景, page 图片: a stretched picture; undo takes it away, redo brings it
// back stretched.
TEST(ViewUndo, ABackgroundPictureFromTheSheetComesBackInItsMode)
{
    UndoView v;
    CUnit* u = v.form->GetActiveUnit();
    v.doc.ResetUndoLog();
    const Bytes before = v.Image();
    const CString file = BackgroundFile("sheet.bmp");
    // The click on the picture button opens a file dialog from inside the sheet, so this answer
    // has to be in place before the command runs. It refers to file, which stays alive until the
    // previous handler is back.
    auto previousFiles = SetFileDialogHandler([&file](const FileDialogRequest&, CString& chosen) {
        chosen = file;
        return IDOK;
    });
    {
        // The command does not return until the sheet is closed, so the clicks are prepared
        // beforehand and run once it is open. The page is chosen first, then the mode and the
        // picture, and OK comes last because it closes the sheet.
        ModalAnswers answers([](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>();
            tabs->setCurrentIndex(3); // 图片
            ChildById<QAbstractButton>(d, 1056)->click(); // 扩展模式
            ChildById<QAbstractButton>(d, 1149)->click(); // 选择图片(&S)...
            ChildById<QAbstractButton>(d, IDOK)->click();
        });
        v.view->OnCmdMsg(32800, CN_COMMAND, nullptr, nullptr);
    }
    SetFileDialogHandler(previousFiles);
    ASSERT_EQ(u->GetBackPicturePath(), file);
    EXPECT_EQ(u->GetBackPictureMode(), kPictureStretched);
    const Bytes after = v.Image();
    v.Undo();
    EXPECT_TRUE(u->GetBackPicturePath().IsEmpty());
    EXPECT_EQ(v.Image(), before);
    v.Redo();
    EXPECT_EQ(u->GetBackPicturePath(), file);
    EXPECT_EQ(u->GetBackPictureMode(), kPictureStretched);
    // The image after the redo must match the one the sheet left, so what the form stores for the
    // picture is compared as well as the path and mode read from the unit.
    EXPECT_EQ(v.Image(), after);
}
