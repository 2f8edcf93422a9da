// Deleting saved queries, record lists and trend charts through dialog 365,
// and the database project set dialog 421 with the open-database box, on
// real files in a scratch folder.
#include "db/UserInfo.h"
#include "project/ProjectSetFile.h"
#include "project/RecordListFile.h"
#include "project/SavedQueryFile.h"
#include "project/TrendConditionFile.h"
#include "explorer/DlgDefineDdg.h"
#include "explorer/DlgDelTrend.h"
#include "explorer/DlgOpenDb.h"
#include "explorer/NavTree.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

// Finds a control by the "ctrlId" property on its widget, searching children at any depth. Returns
// null when no child carries the id, and also when the first match is not a T, because the
// qobject_cast then fails.
template <class T> T* Ctrl(CDialog& dlg, int id)
{
    for (QWidget* w : dlg.GetWidget()->findChildren<QWidget*>())
        if (w->property("ctrlId").toInt() == id)
            return qobject_cast<T*>(w);
    return nullptr;
}

// Reads the rows top to bottom as UTF-8. A missing list gives the same empty vector as a list
// without rows.
std::vector<std::string> ListTexts(CDialog& dlg, int id)
{
    std::vector<std::string> out;
    auto* list = Ctrl<QListWidget>(dlg, id);
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// The id must belong to a control of the created dialog, as the result of GetDlgItem is used
// without a null check.
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// A file that cannot be opened reads as empty bytes.
QByteArray FileBytes(const CString& path)
{
    QFile f(path.ToQString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One record of a run file: the length and the archived head.
QByteArray Record(const std::function<void(CArchive&)>& head)
{
    // The archive lives in an inner block so that its destructor hands the buffered bytes to the
    // memory file. Reading the length before that block ends could miss them.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        head(ar);
    }
    const int length = int(memory.GetLength());
    // The prefix is the int in native byte order and counts the body only, not its own four bytes.
    QByteArray bytes(reinterpret_cast<const char*>(&length), 4);
    // Detach passes the buffer to the caller, so it has to be freed here once the bytes are
    // copied.
    BYTE* body = memory.Detach();
    bytes.append(reinterpret_cast<const char*>(body), length);
    std::free(body);
    return bytes;
}

QByteArray QueryRecord(const char* name)
{
    // The casts and literal types matter: each value is archived at the width of its type, so
    // changing int to short would shift every field after it.
    return Record([&](CArchive& ar) { ar << int(0) << G(name) << int(kSavedQueryKind) << G("提示") << WORD(38); });
}

QByteArray TrendRecord(const char* name)
{
    return Record([&](CArchive& ar) { ar << int(0) << G(name) << G("提示") << G("条件") << short(24) << int(7); });
}

QByteArray ListRecord(const char* name)
{
    // The name may be empty; the deletion test uses that to build an unnamed layout.
    return Record([&](CArchive& ar) {
        ar << int(0) << G(name) << G("说明") << G("订单") << int(0) << int(1) << WORD(1) << int(20);
    });
}

// Opening for writing truncates, so a second call on a path replaces its content. The file is
// closed when f goes out of scope, which lets the code under test read it straight after. A failed
// ASSERT_TRUE returns from this helper only, not from the calling test.
void WriteBytes(const CString& path, const QByteArray& bytes)
{
    QFile f(path.ToQString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test a project with one table, a navigator tree inside a popup parent, and a recorder
// that collects message boxes and answers them. Tests write their run files first and then fill
// the tree from the document.
class SavedObjectsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) { MakeTable(db, "订单", {{"号", dbLong}}); });
        // The paths of the run files are derived from this project path, so it has to be set
        // before a test asks for them.
        doc.SetProjectPath(PathOf("sales.ddp"));
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "nav", WS_POPUP, CRect(0, 0, 300, 500), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 500), &parent, 425));
    }
    // The tree window is destroyed while its parent window still exists.
    void TearDown() override { tree.DestroyWindow(); }

    // The user may only read `name` of that kind.
    void ReadOnlyFor(const char* name, DWORD kind)
    {
        doc.SetLoginUser(G("王"), TRUE);
        // The record bears the same user name as the login. Name, kind, key and right get one
        // entry each, so index 0 of the four arrays describes one object.
        auto* info = new CUserInfo;
        info->m_strUserName = G("王");
        info->m_objectNames.Add(G(name));
        info->m_objectKinds.Add(kind);
        info->m_objectKeys.Add(0);
        info->m_objectRights.Add(CUserInfo::RIGHT_READ_ONLY);
        doc.AddUser(info);
    }

    CWnd parent;
    CNavTree tree;
    MessageRecorder recorder;
};

} // namespace

// The file starts with three records, the second of them read-only for the user. Deleting one must
// cut out exactly its bytes: the records on either side of it are compared byte for byte. The
// backslash in 月报\一月 puts the query in a folder of the tree.
TEST_F(SavedObjectsTest, DeletingASavedQueryKeepsTheOthersAndLeavesTheNavigator)
{
    const CString file = SavedQueryFilePath(doc.GetProjectPath());
    WriteBytes(file, QueryRecord("月报\\一月") + QueryRecord("只读") + QueryRecord("年报"));
    ReadOnlyFor("只读", CDlgDelTrend::kSavedQueries);
    tree.FillFromDocument(&doc, FALSE);
    ASSERT_TRUE(tree.HasItemAtPath(G("月报\\一月"), 7));

    CDlgDelTrend dialog(&doc, CDlgDelTrend::kSavedQueries);
    dialog.SetNavigator(&tree);
    ASSERT_TRUE(dialog.Create(CDlgDelTrend::IDD));
    CString label;
    dialog.GetDlgItemText(CDlgDelTrend::IDC_LABEL, label);
    EXPECT_EQ(U(label), "保存的查询:");
    EXPECT_EQ(ListTexts(dialog, CDlgDelTrend::IDC_LIST), (std::vector<std::string>{"月报\\一月", "年报"}))
        << "a query the user may only read is not offered";
    EXPECT_TRUE(Enabled(dialog, CDlgDelTrend::IDC_DELETE));

    // No row is chosen beforehand, so this also checks that the dialog opens with its first row
    // selected. SendMessage returns after the command has been handled, which is why the file can
    // be compared at once.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDelTrend::IDC_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(FileBytes(file), QueryRecord("只读") + QueryRecord("年报"));
    EXPECT_EQ(ListTexts(dialog, CDlgDelTrend::IDC_LIST), std::vector<std::string>{"年报"});
    ASSERT_EQ(dialog.GetDeletedNames().GetSize(), 1);
    EXPECT_EQ(U(dialog.GetDeletedNames()[0]), "月报\\一月");
    EXPECT_FALSE(tree.HasItemAtPath(G("月报\\一月"), 7));
    EXPECT_EQ(tree.FindChildItem(tree.GetRootItem(), G("月报"), TRUE, -1), nullptr) << "its folder goes with it";
    CString cancel;
    dialog.GetDlgItemText(IDCANCEL, cancel);
    // The record is already gone from the file at this point, and the button reads 关闭.
    EXPECT_EQ(U(cancel), "关闭");

    // 全部删除 asks first; No changes nothing.
    recorder.answer = IDNO;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDelTrend::IDC_DELETE_ALL, BN_CLICKED), 0);
    EXPECT_EQ(FileBytes(file), QueryRecord("只读") + QueryRecord("年报"));
    // Exactly one box also proves that the single deletion earlier raised none.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "你确实要删除向导窗口中保存的所有查询吗？");
    recorder.answer = IDYES;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDelTrend::IDC_DELETE_ALL, BN_CLICKED), 0);
    // Deleting all covers only what the dialog offers: the read-only query stays in the file.
    EXPECT_EQ(FileBytes(file), QueryRecord("只读"));
    EXPECT_TRUE(ListTexts(dialog, CDlgDelTrend::IDC_LIST).empty());
    EXPECT_FALSE(Enabled(dialog, CDlgDelTrend::IDC_DELETE));
    EXPECT_FALSE(Enabled(dialog, CDlgDelTrend::IDC_DELETE_ALL));
    // The names add up over the dialog's life: one from the single deletion and one from deleting
    // all.
    EXPECT_EQ(dialog.GetDeletedNames().GetSize(), 2);
    dialog.DestroyWindow();
}

// Runs the same steps on two kinds of object, each with its own file and tree category. The tree
// is filled once, so the later checks show that the dialog itself takes the deleted item out of
// it.
TEST_F(SavedObjectsTest, TrendChartsAndRecordListsAreDeletedFromTheirOwnFiles)
{
    const CString project = doc.GetProjectPath();
    WriteBytes(TrendFilePath(project), TrendRecord("甲") + TrendRecord("乙") + TrendRecord("丙"));
    WriteBytes(RecordListFilePath(project), ListRecord("清单") + ListRecord("") + ListRecord("名册"));
    tree.FillFromDocument(&doc, FALSE);
    EXPECT_TRUE(tree.HasItemAtPath(G("乙"), 5));
    EXPECT_TRUE(tree.HasItemAtPath(G("名册"), 6));
    EXPECT_EQ(doc.GetTrendNames().GetSize(), 3);
    EXPECT_EQ(doc.GetRecordListNames().GetSize(), 2) << "an unnamed layout is not listed";

    // idOfMiddle is the list row to delete, left is the exact file content expected afterwards,
    // and category is the tree branch where removed must no longer be found.
    struct Case {
        int kind;
        int idOfMiddle;
        const char* label;
        CString file;
        QByteArray left;
        int category;
        const char* removed;
    } cases[] = {
        {CDlgDelTrend::kTrendCharts, 1, "走势图:", TrendFilePath(project), TrendRecord("甲") + TrendRecord("丙"), 5,
         "乙"},
        {CDlgDelTrend::kRecordLists, 1, "记录列表:", RecordListFilePath(project),
         ListRecord("清单") + ListRecord(""), 6, "名册"},
    };
    for (const Case& c : cases) {
        CDlgDelTrend dialog(&doc, c.kind);
        dialog.SetNavigator(&tree);
        ASSERT_TRUE(dialog.Create(CDlgDelTrend::IDD));
        CString label;
        dialog.GetDlgItemText(CDlgDelTrend::IDC_LABEL, label);
        EXPECT_EQ(U(label), c.label);
        // A row is not a record number. In the record list file the unnamed second record gets no
        // row, so row 1 is 名册, the third record, and the unnamed one has to survive the deletion.
        Ctrl<QListWidget>(dialog, CDlgDelTrend::IDC_LIST)->setCurrentRow(c.idOfMiddle);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDelTrend::IDC_DELETE, BN_CLICKED), 0);
        EXPECT_EQ(FileBytes(c.file), c.left) << c.label;
        EXPECT_FALSE(tree.HasItemAtPath(G(c.removed), c.category)) << c.label;
        dialog.DestroyWindow();
    }

    // A damaged length ends the walk: the records before it are still listed.
    QByteArray cut = TrendRecord("甲");
    // The prefix announces 127 bytes but nothing follows. The explicit size 4 is needed because
    // the literal contains zero bytes, at which a plain C string would end.
    cut += QByteArray("\x7f\x00\x00\x00", 4);
    WriteBytes(TrendFilePath(project), cut);
    CStringArray names;
    EXPECT_EQ(ReadTrendNames(project, names, nullptr, nullptr, nullptr, FALSE), 1);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(U(names[0]), "甲");
    // Removing a name that is not found gives 0.
    EXPECT_EQ(RemoveTrendFromFile(project, G("乙")), 0);
}

// A project that never saved one of them has no file: each dialog opens on
// an empty list without a word about the file.
TEST_F(SavedObjectsTest, NothingSavedOpensAnEmptyListWithoutABox)
{
    for (int kind : {CDlgDelTrend::kTrendCharts, CDlgDelTrend::kRecordLists, CDlgDelTrend::kSavedQueries}) {
        CDlgDelTrend dialog(&doc, kind);
        // No navigator is set here, so the dialog also has to open without one.
        ASSERT_TRUE(dialog.Create(CDlgDelTrend::IDD));
        EXPECT_TRUE(ListTexts(dialog, CDlgDelTrend::IDC_LIST).empty()) << kind;
        EXPECT_FALSE(Enabled(dialog, CDlgDelTrend::IDC_DELETE_ALL)) << kind;
        dialog.DestroyWindow();
    }
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// The fixture's document has a project but no saved objects in this test, so the commands depend
// on the project and not on there being something to delete.
TEST_F(SavedObjectsTest, DeleteCommandsWorkOnlyWithAProject)
{
    CZarnDoc empty;
    for (UINT id : {33061u, 33077u, 33159u}) {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(&empty, TRUE);
        EXPECT_FALSE(ui.m_bEnabled) << id;
        // A fresh object is used for each document, so the disabled state from the first update
        // cannot carry over.
        CTestCmdUI open;
        open.m_nID = id;
        open.DoUpdate(&doc, TRUE);
        EXPECT_TRUE(open.m_bEnabled) << id;
    }
}

TEST(ProjectSetDialog, AddsUpToTenProjectsSavesAndReadsSets)
{
    QTemporaryDir dir;
    auto path = [&](const char* name) { return CString::FromQString(dir.filePath(QString::fromUtf8(name))); };
    MessageRecorder recorder;
    std::vector<FileDialogRequest> requests;
    std::vector<CString> answers;
    // Stands in for the file dialog: it records each request and hands out the queued answers in
    // order. With the queue empty it answers IDCANCEL. It captures locals by reference, so the
    // previous handler must be put back before they go out of scope.
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& chosen) {
        requests.push_back(r);
        if (answers.empty())
            return IDCANCEL;
        chosen = answers.front();
        answers.erase(answers.begin());
        return IDOK;
    });

    CDlgDefineDdg dialog(path(""));
    ASSERT_TRUE(dialog.Create(CDlgDefineDdg::IDD));
    EXPECT_FALSE(Enabled(dialog, CDlgDefineDdg::IDC_SAVE));
    CString many;
    for (int i = 0; i < 12; ++i)
        many += path(("p" + std::to_string(i) + ".ddp").c_str()) + "\n";
    // A multiple choice comes back as paths separated by newlines. The first answer adds p1 and
    // p2. The second holds p0 to p11: p0 is added, p1 and p2 are skipped as duplicates, and p3 to
    // p9 bring the list to 2 + 1 + 7 = 10. p10 and p11 no longer fit, yet only one box appears.
    answers = {path("p1.ddp") + "\n" + path("p2.ddp"), many};
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_ADD, BN_CLICKED), 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].flags & OFN_ALLOWMULTISELECT);
    EXPECT_EQ(U(requests[0].defaultExt), "ddp");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_ADD, BN_CLICKED), 0);
    const std::vector<std::string> listed = ListTexts(dialog, CDlgDefineDdg::IDC_LIST);
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0], U(path("p1.ddp")));
    EXPECT_EQ(listed[2], U(path("p0.ddp"))) << "paths already listed are not added twice";
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the limit is told once";
    EXPECT_EQ(U(recorder.boxes[0].text), "数据库项目集中最多包含10个数据库项目。");

    // 保存 without a file asks for one; the title then names it.
    answers = {path("group.ddg")};
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_SAVE, BN_CLICKED), 0);
    EXPECT_FALSE(requests.back().open);
    EXPECT_EQ(U(dialog.GetSetPath()), U(path("group.ddg")));
    EXPECT_FALSE(dialog.IsChanged());
    CStringArray stored;
    // Starts non-empty so that the later IsEmpty check proves the read has overwritten it.
    CString current = G("x");
    ASSERT_TRUE(ReadProjectSetFile(path("group.ddg"), stored, &current));
    EXPECT_EQ(stored.GetSize(), 10);
    EXPECT_TRUE(current.IsEmpty());
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(U(title), "数据库项目集--" + U(path("group.ddg")));

    // A damaged set file leaves the list as it was.
    WriteBytes(path("bad.ddg"), QByteArray("\x00\x05\x00\x00\x00\x03" "a.d", 9));
    // In the bytes written above, the literal is split before "a.d" because the compiler would
    // otherwise take the a as a further digit of the \x03 escape. The size 9 is given because of
    // the embedded zero bytes.
    answers = {path("bad.ddg")};
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_OPEN, BN_CLICKED), 0);
    EXPECT_EQ(ListTexts(dialog, CDlgDefineDdg::IDC_LIST).size(), 10u);
    EXPECT_EQ(U(dialog.GetSetPath()), U(path("group.ddg")));

    // Removing one marks the list changed: closing asks, Cancel stays, No closes.
    Ctrl<QListWidget>(dialog, CDlgDefineDdg::IDC_LIST)->setCurrentRow(0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_REMOVE, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsChanged());
    recorder.boxes.clear();
    recorder.answer = IDCANCEL;
    // The answer queue is empty from here on, so a request for a file name would be cancelled. The
    // save after IDYES can therefore succeed only by using the path the set already has.
    dialog.OnOK();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "数据库项目集的内容已经改变，保存它吗?");
    EXPECT_TRUE(dialog.IsWindowVisible() || dialog.GetSafeHwnd());
    recorder.answer = IDYES;
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsChanged()) << "保存 wrote to the set's own file without asking";
    ASSERT_TRUE(ReadProjectSetFile(path("group.ddg"), stored));
    // stored still held ten paths from the earlier read, so nine shows that reading replaces the
    // array's content instead of appending to it.
    EXPECT_EQ(stored.GetSize(), 9);
    dialog.DestroyWindow();

    // Reading a set replaces the list; an empty list is not saved.
    CDlgDefineDdg second(path(""));
    ASSERT_TRUE(second.Create(CDlgDefineDdg::IDD));
    answers = {path("group.ddg")};
    second.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDefineDdg::IDC_OPEN, BN_CLICKED), 0);
    EXPECT_EQ(ListTexts(second, CDlgDefineDdg::IDC_LIST).size(), 9u);
    second.DestroyWindow();
    SetFileDialogHandler(previous);
}

// The check state travels both ways through one pointer: the handler sees the initial 1, writes 0,
// and the box must report 0 in m_bShared after DoModal.
TEST(OpenDatabaseBox, OffersTheSharedBoxCheckedAndReadsItBack)
{
    // Stays -1 if the handler never runs or gets no check state, so the later comparison with 1
    // covers both.
    int seen = -1;
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& chosen) {
        seen = r.checkState ? *r.checkState : -1;
        EXPECT_EQ(U(r.checkText), "以共享方式打开");
        *r.checkState = 0;
        chosen = G("/tmp/销售.ddp");
        return IDOK;
    });
    CDlgOpenDb box(TRUE, "ddp", nullptr, OFN_HIDEREADONLY, "x|*.ddp||");
    ASSERT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(box.m_bShared, 0);
    EXPECT_EQ(U(box.GetPathName()), "/tmp/销售.ddp");
    // The handler refers to the local variable seen, so it must not stay installed after this
    // test.
    SetFileDialogHandler(previous);
}
