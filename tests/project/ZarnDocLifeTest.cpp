// The project document's life with its files and items: new, open by kind,
// Save and Save As with the file box, the question before closing, and the
// design item shown (commit, open, delete, title).
#include "project/ZarnDoc.h"
#include "grid/FormHostView.h"
#include "grid/TablesFile.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/ole/CompoundFile.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/View.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/FileSizeLimit.h"
#include "tests/LinkedTarget.h"
#include "platform/core/AppPaths.h"
#include "db/ProjectTailRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTable = 0x0000;
constexpr DWORD kStatistics = 0x2000;

QByteArray ReadAll(const CString& path)
{
    QFile f(path.ToQString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view that shows the document's forms, as the form view does.
class FormView : public CView, public IFormHostView {
public:
    CWnd* GetFormWnd() override { return this; }
    void PaintWindowBackground(CDC* dc, const RECT& rect) override { dc->FillSolidRect(&rect, RGB(255, 255, 255)); }
    void OnDraw(CDC*) override {}
};

// A second document shown in a window of its own, as a file opens into one.
struct OpenedDocument {
    OpenedDocument()
    {
        wnd.doc = &doc;
        doc.GetFormList().SetView(&wnd);
    }
    ~OpenedDocument() { doc.ResetCurrentItem(); }
    OpenedDocument(const OpenedDocument&) = delete;
    OpenedDocument& operator=(const OpenedDocument&) = delete;
    FormWindow wnd{400, 300};
    CZarnDoc doc;
};

// Answers the file boxes with the next path of `answers` (an empty one
// cancels) and keeps what was asked.
class FileBoxAnswers {
public:
    FileBoxAnswers()
    {
        m_previous = SetFileDialogHandler([this](const FileDialogRequest& r, CString& chosen) {
            requests.push_back(r);
            if (answers.empty())
                return IDCANCEL;
            chosen = answers.front();
            answers.erase(answers.begin());
            return chosen.IsEmpty() ? IDCANCEL : IDOK;
        });
    }
    ~FileBoxAnswers() { SetFileDialogHandler(m_previous); }
    FileBoxAnswers(const FileBoxAnswers&) = delete;
    FileBoxAnswers& operator=(const FileBoxAnswers&) = delete;

    std::vector<CString> answers;
    std::vector<FileDialogRequest> requests;

private:
    FileDialogHandler m_previous;
};

// Answers the question before closing with `answer`, every other box with OK.
class CloseQuestion {
public:
    explicit CloseQuestion(int answer)
    {
        m_previous = SetMessageBoxHandler([this, answer](const MessageBoxRequest& r) {
            if (r.kind != MessageBoxRequest::Box)
                return IDOK;
            texts.push_back(U(r.text));
            return (r.type & MB_TYPEMASK) == MB_YESNOCANCEL ? answer : IDOK;
        });
    }
    ~CloseQuestion() { SetMessageBoxHandler(m_previous); }
    CloseQuestion(const CloseQuestion&) = delete;
    CloseQuestion& operator=(const CloseQuestion&) = delete;

    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};

class ZarnDocLifeTest : public ::testing::Test {
protected:
    ZarnDocLifeTest()
    {
        CZarnDoc::SetDocumentFolderFromPath(PathOf("x"));
        wnd.doc = &doc;
        dc = wnd.GetDC();
        doc.GetFormList().SetView(&wnd);
    }
    ~ZarnDocLifeTest() override
    {
        doc.ResetCurrentItem();
        wnd.ReleaseDC(dc);
    }

    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A new project with one table item whose form is a lattice of 2 × 3 cells.
    void NewProjectWithTable(const char* name = "客户")
    {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.GetTables().Add(G(name), nullptr, 0, kTable, CString(), CString(), 0);
        ASSERT_EQ(doc.OpenItemByName(G(name), kTable), 1);
        AddForm(2, 3);
        doc.MarkModified(TRUE);
    }
    CTableForm* AddForm(int rows, int columns)
    {
        auto* form = new CTableForm(&wnd, dc, 1.0f);
        const POINT at = doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
        return form;
    }
    // A saved project at `name`, shown item "客户", unmodified.
    CString SavedProject(const char* name = "p.ddp")
    {
        NewProjectWithTable();
        const CString path = PathOf(name);
        files.answers.push_back(path);
        EXPECT_EQ(doc.SaveDocumentAs(), 1);
        return path;
    }
    size_t CountBoxes(UINT id) const
    {
        const CString text = LoadStringById(id);
        size_t n = 0;
        for (const auto& box : messages.boxes)
            n += box.text.Find(text) >= 0 ? 1 : 0;
        return n;
    }

    QTemporaryDir m_dir;
    MessageRecorder messages;
    FileBoxAnswers files;
    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CZarnDoc doc;
};

TEST_F(ZarnDocLifeTest, FirstSaveOfANewProjectAsksForTheFile)
{
    NewProjectWithTable();
    EXPECT_FALSE(doc.HasNoProject());
    EXPECT_EQ(U(doc.GetPathName()), U(PathOf("DDProject1")));
    EXPECT_EQ(U(doc.GetProjectPath()), "DDProject1");
    EXPECT_EQ(U(doc.GetProjectFolder()), "") << "no folder for linked files before the first save";

    // No such file yet: Save turns into Save As, which starts in the document folder.
    const CString path = PathOf("first.ddp");
    files.answers.push_back(path);
    EXPECT_EQ(doc.SaveDocumentCommand(), 1);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(files.requests[0].open);
    EXPECT_EQ(U(files.requests[0].filter), U(LoadStringById(584)));
    EXPECT_EQ(U(files.requests[0].defaultExt), "ddp");
    EXPECT_EQ(U(files.requests[0].initialDir), U(CString::FromQString(m_dir.path())));
    EXPECT_EQ(U(files.requests[0].fileName), U(PathOf("DDProject1")));
    EXPECT_TRUE(QFile::exists(path.ToQString()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(U(doc.GetPathName()), U(path));
    EXPECT_EQ(U(doc.GetTitle()), "first.ddp-->客户");
    EXPECT_EQ(U(doc.GetProjectFolder()), U(CString::FromQString(m_dir.path())));
    // The item shown went into the design model with its forms.
    ASSERT_EQ(doc.GetTables().GetCount(), 1);
    EXPECT_GT(doc.GetTables().m_sizes[0], 0u);

    // Now the file exists: Save writes it without asking.
    AddForm(1, 1);
    doc.MarkModified(TRUE);
    EXPECT_EQ(doc.SaveDocumentCommand(), 1);
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ZarnDocLifeTest, NothingToSaveIsSaidAndNothingIsAsked)
{
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.SaveDocumentCommand(), 0);
    EXPECT_EQ(doc.SaveDocumentAs(), 0);
    EXPECT_EQ(CountBoxes(419), 2u);
    EXPECT_TRUE(files.requests.empty());

    // A stand-alone document without forms.
    doc.BecomeStandAlone();
    EXPECT_EQ(doc.SaveDocumentCommand(), 0);
    EXPECT_EQ(CountBoxes(291), 1u);

    // The box cancelled: nothing saved, still modified.
    NewProjectWithTable();
    files.answers.push_back(CString());
    EXPECT_EQ(doc.SaveDocumentAs(), 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ZarnDocLifeTest, SaveAsWithAnotherExtensionWritesAndSaysSoOnce)
{
    const struct {
        const char* name;
        size_t told;
    } cases[] = {{"q.abc", 1}, {"q", 1}, {"q.DDP", 0}, {"q.ddp", 0}};
    NewProjectWithTable();
    for (const auto& c : cases) {
        messages.boxes.clear();
        doc.MarkModified(TRUE);
        files.answers.push_back(PathOf(c.name));
        EXPECT_EQ(doc.SaveDocumentAs(), 1) << c.name;
        EXPECT_TRUE(QFile::exists(PathOf(c.name).ToQString())) << c.name;
        EXPECT_EQ(CountBoxes(621), c.told) << c.name;
        EXPECT_EQ(messages.boxes.size(), c.told) << c.name;
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(U(doc.GetPathName()), U(PathOf(c.name)));
        EXPECT_EQ(doc.IsInSaveAs(), 1);
    }
}

TEST_F(ZarnDocLifeTest, ReadOnlyOrMissingFileIsSavedAsANewFile)
{
    const CString path = SavedProject();
    const CString other = PathOf("other.ddp");
    const struct {
        const char* what;
        QFileDevice::Permissions permissions;
        bool remove;
        size_t asked;
    } cases[] = {
        {"writable", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false, 0},
        {"read-only", QFileDevice::ReadOwner | QFileDevice::ReadGroup, false, 1},
        {"missing", QFileDevice::ReadOwner, true, 1},
    };
    for (const auto& c : cases) {
        doc.SetPathName(path);
        QFile::remove(other.ToQString());
        QFile::setPermissions(path.ToQString(), c.permissions);
        if (c.remove)
            QFile::remove(path.ToQString());
        files.requests.clear();
        files.answers = {other};
        doc.MarkModified(TRUE);
        EXPECT_EQ(doc.SaveDocumentCommand(), 1) << c.what;
        EXPECT_EQ(files.requests.size(), c.asked) << c.what;
        EXPECT_EQ(QFile::exists(other.ToQString()), c.asked == 1) << c.what;
        EXPECT_EQ(doc.IsInSaveAs(), int(c.asked)) << c.what;
    }
}

TEST_F(ZarnDocLifeTest, FailedSaveReportsFailureAndKeepsTheOldFileAndTheChanges)
{
    const CString path = SavedProject();
    const QByteArray before = ReadAll(path);
    AddForm(3, 3);
    doc.MarkModified(TRUE);

    // Save As onto a folder that is in the way.
    const CString blocked = PathOf("blocked.ddp");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(blocked.ToQString() + "/inner"));
    messages.boxes.clear();
    files.answers = {blocked};
    EXPECT_EQ(doc.SaveDocumentAs(), 0);
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(U(doc.GetPathName()), U(path));
    EXPECT_EQ(ReadAll(path), before);

    // Save over a path that turned into a folder.
    doc.SetPathName(blocked);
    doc.MarkModified(TRUE);
    EXPECT_EQ(doc.SaveDocumentCommand(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(files.answers.empty());

    // Closing after such a failure keeps the document open.
    CloseQuestion yes(IDYES);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(ZarnDocLifeTest, QuestionBeforeClosing)
{
    const CString path = SavedProject();
    {
        CloseQuestion never(IDCANCEL);
        EXPECT_TRUE(doc.SaveModified()); // unmodified: nothing asked
        EXPECT_TRUE(never.texts.empty());
    }
    const QByteArray saved = ReadAll(path);
    AddForm(1, 2);
    doc.MarkModified(TRUE);
    const struct {
        int answer;
        BOOL result;
        bool written;
    } cases[] = {{IDCANCEL, FALSE, false}, {IDNO, TRUE, false}, {IDYES, TRUE, true}};
    for (const auto& c : cases) {
        CloseQuestion question(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result) << c.answer;
        ASSERT_FALSE(question.texts.empty());
        EXPECT_NE(question.texts[0].find("p.ddp"), std::string::npos) << question.texts[0];
        EXPECT_EQ(ReadAll(path) != saved, c.written) << c.answer;
        EXPECT_EQ(doc.IsModified(), !c.written) << c.answer;
    }
}

TEST_F(ZarnDocLifeTest, SaveCommandsGoThroughTheCommandMap)
{
    NewProjectWithTable();
    const CString path = PathOf("cmd.ddp");
    files.answers = {path};
    CCmdTarget& target = doc;
    EXPECT_TRUE(target.OnCmdMsg(Cmd::kFileSave, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(QFile::exists(path.ToQString()));

    files.answers = {PathOf("copy.ddp")};
    EXPECT_TRUE(target.OnCmdMsg(Cmd::kFileSaveAs, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(files.requests.size(), 2u);
    EXPECT_TRUE(QFile::exists(PathOf("copy.ddp").ToQString()));
}

TEST_F(ZarnDocLifeTest, ProjectWithFormsReopensAndSavesTheSameBytes)
{
    const CString path = SavedProject();
    doc.GetStatistics().Add(G("月统计"), nullptr, 0, 0x2110, CString(), CString(), 0);
    ASSERT_EQ(doc.OpenItemByName(G("月统计"), 0x2110), 1);
    AddForm(4, 2);
    doc.MarkModified(TRUE);
    ASSERT_EQ(doc.SaveDocumentCommand(), 1);
    const QByteArray first = ReadAll(path);

    FormWindow otherWnd{800, 600};
    CZarnDoc reopened;
    otherWnd.doc = &reopened;
    reopened.GetFormList().SetView(&otherWnd);
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_FALSE(reopened.HasNoProject());
    reopened.SetPathName(path);
    ASSERT_EQ(reopened.GetTables().GetCount(), 1);
    ASSERT_EQ(reopened.GetStatistics().GetCount(), 1);
    EXPECT_EQ(reopened.GetTables().m_sizes[0], doc.GetTables().m_sizes[0]);

    // The forms come back out of the item blobs.
    ASSERT_EQ(reopened.OpenItemByName(G("客户"), kTable), 1);
    EXPECT_EQ(reopened.GetFormList().GetCount(), 1);
    ASSERT_EQ(reopened.OpenItemByName(G("月统计"), 0x2110), 1);
    EXPECT_EQ(reopened.GetFormList().GetCount(), 1);
    EXPECT_TRUE(reopened.IsChartStatItem());
    EXPECT_FALSE(reopened.IsFormEditable());

    reopened.MarkModified(TRUE);
    ASSERT_EQ(reopened.SaveDocumentCommand(), 1);
    EXPECT_EQ(ReadAll(path), first);
    reopened.ResetCurrentItem();
}

// A project kept behind a link is saved where the link leads: the link and
// the file's mode stay, and nothing is left beside either.
TEST_F(ZarnDocLifeTest, AProjectSavedThroughALinkWritesTheFileItLeadsTo)
{
    LinkedTarget linked(PathOf("linked").ToUtf8(), "p.ddp", "an older project", 0640);
    const CString link = CString::FromUtf8(linked.Link());
    NewProjectWithTable();
    files.answers.push_back(link);
    ASSERT_EQ(doc.SaveDocumentAs(), 1);
    const std::string first = linked.TargetBytes();
    EXPECT_GT(first.size(), size_t(CProjectTailRecord::RECORD_SIZE));
    doc.GetStatistics().Add(G("月统计"), nullptr, 0, 0x2110, CString(), CString(), 0);
    doc.MarkModified(TRUE);
    ASSERT_EQ(doc.SaveDocumentCommand(), 1);

    EXPECT_TRUE(linked.LinkKept());
    EXPECT_EQ(linked.TargetMode(), mode_t(0640));
    EXPECT_EQ(linked.Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(linked.TargetBytes() != first) << "the second save reached the file";
    FormWindow otherWnd{800, 600};
    CZarnDoc reopened;
    otherWnd.doc = &reopened;
    reopened.GetFormList().SetView(&otherWnd);
    ASSERT_TRUE(reopened.OnOpenDocument(link));
    EXPECT_EQ(reopened.GetStatistics().GetCount(), 1);
}

// A save killed midway leaves the older project as it was; the next start
// removes the partial file the kill left.
TEST_F(ZarnDocLifeTest, ASaveKilledMidwayLeavesNothingAfterTheNextStart)
{
    const CString path = SavedProject();
    const QByteArray before = ReadAll(path);
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    doc.GetStatistics().Add(G("月统计"), nullptr, 0, 0x2110, CString(), CString(), 0);
    doc.MarkModified(TRUE);

    RemoveTempFilesFolder(); // the killed program's private folder is its own
    EXPECT_TRUE(KilledAtFileSize(size_t(before.size()) / 2, [&] { doc.SaveDocumentCommand(); }));
    EXPECT_EQ(ReadAll(path), before);
    const QStringList killed = QDir(m_dir.path()).entryList({".p.ddp.*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(killed.size(), 1) << "the kill left the partial file";

    RemoveStaleTempFilesFolders();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(ZarnDocLifeTest, OpeningIsDecidedByTheExtension)
{
    const CString project = SavedProject();
    ASSERT_TRUE(QFile::copy(project.ToQString(), PathOf("p.DDP").ToQString()));
    ASSERT_TRUE(QFile::copy(project.ToQString(), PathOf("frm.d").ToQString()));

    // A frame file: the forms of a stand-alone document, saved as .frm only.
    FormWindow frameWnd{800, 600};
    CZarnDoc frame;
    frameWnd.doc = &frame;
    frame.GetFormList().SetView(&frameWnd);
    frame.BecomeStandAlone();
    CDC* frameDc = frameWnd.GetDC();
    auto* form = new CTableForm(&frameWnd, frameDc, 1.0f);
    const POINT at = frame.GetFormList().InsertForm(frameDc, form, FORM_INSERT_AFTER, 60, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    int rows = 2, columns = 2;
    ASSERT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    frameWnd.ReleaseDC(frameDc);
    frame.GetFormList().SetFileRole(1);
    messages.boxes.clear();
    EXPECT_FALSE(frame.OnSaveDocument(PathOf("f.tbs")));
    EXPECT_EQ(CountBoxes(293), 1u);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("a.frm.d"));
    ASSERT_TRUE(frame.OnSaveDocument(PathOf("a.frm.d/f.frm")));
    // A table file holds the same forms, under any name.
    frame.GetFormList().SetFileRole(3);
    ASSERT_TRUE(frame.OnSaveDocument(PathOf("t.tbs")));
    frame.ResetCurrentItem();
    // A frame file cut short.
    QFile full(PathOf("a.frm.d/f.frm").ToQString());
    QFile cut(PathOf("cut.frm").ToQString());
    ASSERT_TRUE(full.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    cut.write(full.readAll().left(int(full.size() / 2)));
    cut.close();

    const struct {
        const char* name;
        BOOL opened;
        BOOL project;
        int forms;
    } cases[] = {
        {"p.ddp", TRUE, TRUE, 0},  {"a.frm.d/f.frm", TRUE, FALSE, 1}, {"p.DDP", FALSE, FALSE, 0},
        {"frm.d", FALSE, FALSE, 0}, {"missing.frm", FALSE, FALSE, 0}, {"cut.frm", FALSE, FALSE, 0},
        {"t.tbs", TRUE, FALSE, 1},
    };
    for (const auto& c : cases) {
        OpenedDocument shown;
        CZarnDoc& opened = shown.doc;
        messages.boxes.clear();
        EXPECT_EQ(opened.OnOpenDocument(PathOf(c.name)), c.opened) << c.name;
        EXPECT_EQ(opened.HasNoProject(), !c.project) << c.name;
        EXPECT_EQ(opened.GetTables().GetCount(), c.project ? 1 : 0) << c.name;
        EXPECT_EQ(opened.GetFormList().GetCount(), c.forms) << c.name;
        EXPECT_EQ(messages.boxes.size(), c.opened ? 0u : 1u) << c.name;
        EXPECT_EQ(CountBoxes(691), 0u) << c.name;
        opened.ResetCurrentItem();
    }
}

// A table file keeps the archive of its forms in the stream "Contents" of a
// compound file; one written before as the plain archive still opens.
TEST_F(ZarnDocLifeTest, TableFileIsACompoundFileHoldingTheArchive)
{
    doc.BecomeStandAlone();
    AddForm(2, 3);
    AddForm(1, 2);
    doc.GetFormList().SetFileRole(3);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    }
    const size_t length = size_t(memory.GetLength());
    BYTE* block = memory.Detach();
    const std::vector<BYTE> archive(block, block + length);
    std::free(block);
    const CString path = PathOf("表格.tbs");
    ASSERT_TRUE(doc.OnSaveDocument(path));

    const QByteArray saved = ReadAll(path);
    ASSERT_TRUE(saved.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    EXPECT_TRUE(saved.contains(QByteArray("C\0o\0n\0t\0e\0n\0t\0s\0", 16)));
    std::vector<BYTE> stream;
    std::string failure;
    ASSERT_TRUE(CCompoundFile::ReadStream(reinterpret_cast<const BYTE*>(saved.data()), size_t(saved.size()),
                                          "Contents", stream, failure))
        << failure;
    EXPECT_EQ(stream, archive);

    QFile plain(PathOf("旧.tbs").ToQString());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(reinterpret_cast<const char*>(archive.data()), qint64(archive.size()));
    plain.close();
    QFile damaged(PathOf("坏.tbs").ToQString());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(saved.left(600));
    damaged.close();

    const struct {
        const char* name;
        int forms;
    } cases[] = {{"表格.tbs", 2}, {"旧.tbs", 2}, {"坏.tbs", 0}};
    for (const auto& c : cases) {
        OpenedDocument shown;
        CZarnDoc& opened = shown.doc;
        messages.boxes.clear();
        EXPECT_EQ(opened.OnOpenDocument(PathOf(c.name)), c.forms > 0) << c.name;
        EXPECT_EQ(opened.GetFormList().GetCount(), c.forms) << c.name;
        EXPECT_EQ(CountBoxes(kIdsBadFileFormat), c.forms > 0 ? 0u : 1u) << c.name;
        // Saved again, the reopened file is the same file.
        if (c.forms > 0) {
            const CString again = PathOf("again.tbs");
            ASSERT_TRUE(opened.OnSaveDocument(again)) << c.name;
            EXPECT_EQ(ReadAll(again), saved) << c.name;
        }
    }
}

TEST_F(ZarnDocLifeTest, CommittingTheItemShown)
{
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetTables().Add(G("甲"), nullptr, 0, kTable, G("位置"), G("提示"), 5);
    doc.GetTables().Add(G("乙"), nullptr, 0, kTable, CString(), CString(), 6);
    auto sizes = [](const CDesignCategory& c) {
        return std::vector<int>{c.m_names.GetSize(), c.m_sizes.GetSize(),     c.m_blobs.GetSize(),
                                c.m_kinds.GetSize(), c.m_reserved.GetSize(),  c.m_positions.GetSize(),
                                c.m_tips.GetSize(),  c.m_icons.GetSize()};
    };

    // Nothing is current: nothing to commit.
    EXPECT_EQ(doc.CommitCurrentForm(1), 0);

    // The forms become the item's blob; its other values stay.
    ASSERT_EQ(doc.OpenItemByName(G("甲"), kTable), 1);
    AddForm(1, 2);
    EXPECT_EQ(doc.CommitCurrentForm(0), 1);
    EXPECT_GT(doc.GetTables().m_sizes[0], 0u);
    EXPECT_NE(doc.GetTables().m_blobs[0], nullptr);
    EXPECT_EQ(U(doc.GetTables().m_positions[0]), "位置");
    EXPECT_EQ(doc.GetTables().m_icons[0], 5);

    // Without forms and kept: a null blob of size 0.
    doc.GetFormList().RemoveAll();
    EXPECT_EQ(doc.CommitCurrentForm(0), 1);
    EXPECT_EQ(doc.GetTables().m_sizes[0], 0u);
    EXPECT_EQ(doc.GetTables().m_blobs[0], nullptr);
    EXPECT_EQ(sizes(doc.GetTables()), std::vector<int>(8, 2));

    // Without forms and removed: gone from all eight arrays.
    EXPECT_EQ(doc.CommitCurrentForm(1), 0);
    EXPECT_EQ(sizes(doc.GetTables()), std::vector<int>(8, 1));
    EXPECT_EQ(U(doc.GetTables().m_names[0]), "乙");
    EXPECT_EQ(doc.FindItemIndex(G("甲"), kTable), -1);

    // No form view: switching items does nothing.
    doc.SwitchCurrentItem(G("丙"), 0x0003, 0);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "甲");
    EXPECT_EQ(doc.GetTables().GetCount(), 1);

    // An item shown but not stored yet is appended with the kind shown, no
    // position and no icon.
    ASSERT_EQ(doc.OpenItemByName(G("乙"), 0x0002), 1);
    doc.GetTables().RemoveAt(0);
    AddForm(1, 1);
    EXPECT_EQ(doc.CommitCurrentForm(1), 1);
    EXPECT_EQ(sizes(doc.GetTables()), std::vector<int>(8, 1));
    EXPECT_EQ(U(doc.GetTables().m_names[0]), "乙");
    EXPECT_EQ(doc.GetTables().m_kinds[0], 0x0002u);
    EXPECT_TRUE(doc.GetTables().m_positions[0].IsEmpty());
    EXPECT_EQ(doc.GetTables().m_icons[0], 0xFFFF);
    EXPECT_GT(doc.GetTables().m_sizes[0], 0u);

    // Stand-alone documents have no items.
    doc.BecomeStandAlone();
    EXPECT_EQ(doc.CommitCurrentForm(0), 0);
    EXPECT_TRUE(doc.HasFormContent());
    EXPECT_TRUE(doc.IsFormEditable());
    EXPECT_FALSE(doc.IsChartStatItem());
}

TEST_F(ZarnDocLifeTest, SwitchingItemsThroughTheFormView)
{
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(U(doc.GetCategoryName(0)), "数据库[空]");
    EXPECT_EQ(U(doc.GetCategoryName(5)), "事件");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    auto* view = new FormView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    doc.AddView(view);
    doc.SetTitle("Proj");
    doc.GetTables().Add(G("甲"), nullptr, 0, kTable, CString(), CString(), 0);
    ASSERT_EQ(doc.OpenItemByName(G("甲"), kTable), 1);
    AddForm(1, 2);

    // The item left is committed; the new one starts empty, as an item blob.
    doc.GetFormList().SetFileRole(1);
    CTableForm::s_nUpdateCounter = 3;
    doc.SwitchCurrentItem(G("乙"), 0x0001, 0);
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 0) << "the selection-frame counter starts again";
    EXPECT_GT(doc.GetTables().m_sizes[0], 0u);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "乙");
    EXPECT_EQ(doc.GetItemKindFlags(), 0x0001u);
    EXPECT_TRUE(doc.GetFormList().IsEmpty());
    EXPECT_EQ(doc.GetFormList().GetFileRole(), 2);
    EXPECT_EQ(U(doc.GetTitle()), "Proj-->乙");

    // A new item becomes an item of the model when it is left.
    AddForm(1, 1);
    doc.SwitchCurrentItem(G("统计"), kStatistics, 1);
    ASSERT_EQ(doc.GetTables().GetCount(), 2);
    EXPECT_EQ(U(doc.GetTables().m_names[1]), "乙");
    EXPECT_EQ(doc.GetTables().m_kinds[1], 0x0001u);
    EXPECT_EQ(U(doc.GetTitle()), "Proj-->统计");

    // Emptying the current form also drops the frame it had on the screen.
    CTableForm::s_nUpdateCounter = 1;
    doc.ClearCurrentForm();
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 0) << "no frame left after the form is emptied";
    frame->DestroyWindow();
    EXPECT_EQ(doc.GetViewCount(), 0);
}

TEST_F(ZarnDocLifeTest, OpeningAndDeletingItemsAndTheTitle)
{
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetTables().Add(G("Tab1"), nullptr, 0, kTable, CString(), CString(), 1);
    doc.GetTables().Add(G("Tab2"), nullptr, 0, kTable, G("二"), G("第二"), 2);
    doc.GetStatistics().Add(G("Tab1"), nullptr, 0, kStatistics, CString(), CString(), 3);
    ASSERT_EQ(doc.OpenItemByName(G("Tab1"), kTable), 1);
    EXPECT_TRUE(doc.HasFormContent());
    EXPECT_TRUE(doc.IsFormEditable());

    // The item shown, an unknown one: nothing happens.
    EXPECT_EQ(doc.OpenItemByName(G("Tab1"), 0x0007), 0);
    EXPECT_EQ(doc.OpenItemByName(G("Tab9"), kTable), 0);
    EXPECT_EQ(doc.OpenItemByName(G("tab2"), kTable), 0);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "Tab1");

    // The same name in another category is another item.
    EXPECT_EQ(doc.OpenItemByName(G("Tab1"), kStatistics), 1);
    EXPECT_EQ(doc.GetItemKindFlags(), kStatistics);

    // A stale mark goes with the next item when the document is not modified.
    doc.SetTitle("Proj-->Tab1*");
    ASSERT_EQ(doc.OpenItemByName(G("Tab2"), kTable), 1);
    EXPECT_EQ(U(doc.GetTitle()), "Proj-->Tab2");

    // A missing item: still 1, and the document is modified.
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 0);
    EXPECT_TRUE(doc.DeleteDesignItem(G("没有"), kTable));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(U(doc.GetTitle()), "Proj-->Tab2*");
    EXPECT_EQ(doc.GetTables().GetCount(), 2);

    // The item shown: gone from the model and from the view, kept for undo.
    AddForm(2, 2);
    EXPECT_TRUE(doc.DeleteDesignItem(G("Tab2"), kTable, 2));
    EXPECT_EQ(doc.GetItemKindFlags(), CZarnDoc::KIND_NONE);
    EXPECT_TRUE(doc.GetCurrentItemName().IsEmpty());
    EXPECT_TRUE(doc.GetFormList().IsEmpty());
    EXPECT_EQ(doc.FindItemIndex(G("Tab2"), kTable), -1);
    EXPECT_FALSE(doc.HasFormContent());
    EXPECT_FALSE(doc.IsFormEditable());
    EXPECT_EQ(U(doc.GetTitle()), "Proj-->*");
    ASSERT_EQ(doc.GetDesignUndo().GetCount(), 2);
    const DesignUndoEntry& entry = doc.GetDesignUndo().GetAt(1);
    EXPECT_EQ(entry.operation, DesignUndoEntry::DELETED);
    EXPECT_EQ(U(entry.text), "Tab2");
    EXPECT_EQ(U(entry.textA), "二");
    EXPECT_EQ(U(entry.textB), "第二");
    EXPECT_EQ(entry.word, 2);
    ASSERT_NE(entry.blob, nullptr); // the forms committed before the deletion
    EXPECT_GT(entry.blobSize, 0u);
    EXPECT_TRUE(doc.CanUndoDesign());
    EXPECT_FALSE(doc.CanRedoDesign());

    // Saving the project forgets the design history.
    files.answers = {PathOf("t.ddp")};
    EXPECT_EQ(doc.SaveDocumentAs(), 1);
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 0);
}

} // namespace
