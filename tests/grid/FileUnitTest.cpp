// The file unit and stored documents, opened through a program that records
// the arguments it was given.
#include "grid/FormDocument.h"
#include "platform/core/AppPaths.h"
#include "tests/RecordedLines.h"
#include "tests/gdi/Canvas.h"
#include "tests/units/PictureTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/BinaryCell.h"
#include "units/FileUnit.h"
#include "units/LongBinary.h"
#include "units/StoredDocuments.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

// A program that appends each argument it gets, one per line, to a file.
class RecordingProgram {
public:
    // Names one recording script as the document program for whatever the lookup is asked, so a
    // test sees the arguments a real viewer would have got. The script must exist and be
    // executable before the lookup hands out its path. The opened documents are reset last, since
    // the tests count file numbers from 0.
    RecordingProgram()
    {
        m_log = m_dir.filePath("args.txt");
        m_program = m_dir.filePath("record-args");
        // The quoted "$@" keeps an argument with blanks in one piece, and printf with its own
        // format writes one that starts with a dash as it stands. Appending lets the runs of
        // several openings gather in one file. The log path stands in single quotes, so the
        // temporary folder's path may not hold one.
        WriteFile(m_program, ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + m_log + "'; done\n").toUtf8());
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The lambda ignores its parameter and captures this, so it must not stay installed after
        // the object ends. The lookup it replaces is kept for the destructor.
        m_previous = SetDocumentProgramLookup([this](const CString&) { return CString::FromUtf8(m_program.toStdString().c_str()); });
        ResetOpenedDocuments();
    }
    ~RecordingProgram()
    {
        // Put back while the members still live, because the installed lambda reads m_program.
        SetDocumentProgramLookup(std::move(m_previous));
        ResetOpenedDocuments();
    }
    // The lines recorded once `count` arguments arrived (waits up to 10 s).
    QStringList Arguments(int count) const { return RecordedLines(m_log, count); }
    // Tests put their linked files here too, beside the script and the log. The temporary folder
    // is removed with the object.
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QString m_program;
    DocumentProgramLookup m_previous;
};

// The failed openings reported.
int Failures(const ShownMessages& shown)
{
    // Adds 0 or 1 for each text, so a message with more words around the sentence still counts
    // once. The count runs over everything shown since `shown` was made, which is why later checks
    // in a test expect the earlier failures as well.
    int n = 0;
    for (const std::string& text : shown.texts)
        n += text.find("打开数据库中的文档类型或其他大二进制类型数据失败。") != std::string::npos;
    return n;
}

const BYTE* Data(const char* text) { return reinterpret_cast<const BYTE*>(text); }

// Keeps the permission bits and drops the file type bits. A path that cannot be read gives 0,
// which matches none of the modes expected below.
mode_t ModeOf(const QString& path)
{
    struct stat st;
    return ::stat(path.toUtf8().constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The document of a project kept in a file in `folder`.
class ProjectDocument : public CFormDocument {
public:
    // An empty folder stands for a project without one.
    explicit ProjectDocument(const QString& folder) : m_folder(folder) {}
    CString GetProjectFolder() const override { return CString::FromUtf8(m_folder.toStdString().c_str()); }

private:
    QString m_folder;
};

class ProjectView : public ZoomView {
public:
    ProjectView() : ZoomView(1.0f) {}
    CFormDocument* GetUnitDocument() const override { return document; }
    // Not owned. It stays null unless a test sets it, so stored documents and absolute links are
    // tested without a project.
    CFormDocument* document = nullptr;
};

// The view is declared before the unit because the unit's constructor takes its address. The cell
// is attached in the constructor body, when every member exists.
struct FileFixture {
    ProjectView view;
    CFileUnit unit{CRect(0, 0, 200, 30), &view, nullptr, 1};
    CBinaryCell cell;
    FileFixture()
    {
        unit.SetFormatParts(CString::FromUtf8("*.doc , 文档"));
        unit.AttachBinaryCell(&cell);
    }
    // Replaces what the cell held, so one fixture can run through a table of values. The length
    // goes along because values may contain NUL bytes.
    void Hold(const LongBinaryBytes& value) { cell.SetBytes(value.data(), value.size()); }
};

} // namespace

TEST(FileUnit, FormatPartsAndTheShownText)
{
    // The first comma parts the pattern from the description, and blanks around both go: " *.xls ,
    // 表格 " gives "*.xls" and "表格". Without a comma, or with nothing before it, the whole text
    // serves as both, comma included.
    const struct {
        const char* format;
        const char* pattern;
        const char* description;
    } cases[] = {{" *.xls , 表格 ", "*.xls", "表格"}, {"文档", "文档", "文档"}, {",文档", ",文档", ",文档"}};
    for (const auto& c : cases) {
        CFileUnit unit(CRect(0, 0, 100, 20), nullptr, nullptr, 1);
        unit.SetFormatParts(CString::FromUtf8(c.format));
        EXPECT_EQ(Utf8(unit.GetPattern()), c.pattern) << c.format;
        EXPECT_EQ(Utf8(unit.GetDescription()), c.description) << c.format;
    }

    // The shown text is read after a redraw each time, since the cell is changed behind the unit's
    // back. An empty cell shows the description with "(空)" added, a filled one the description
    // alone, and a placeholder nothing.
    FileFixture f;
    Canvas cv(220, 40);
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(Utf8(f.unit.GetText()), "文档(空)");
    f.Hold(MakeFileValue(".doc", Data("body"), 4));
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(Utf8(f.unit.GetText()), "文档");
    // The filter comes from the stored value's extension with a star before it.
    EXPECT_EQ(f.unit.GetStoredFileFilter(), CString("*.doc"));
    f.cell.SetPlaceholder(1);
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_TRUE(f.unit.GetText().IsEmpty());
    EXPECT_EQ(f.unit.OnChar('a', nullptr), 0);
    EXPECT_EQ(f.unit.IsFieldTypeSupported(11), 1);
    EXPECT_EQ(f.unit.IsFieldTypeSupported(10), 0);
}

TEST(FileUnit, SavingWritesExactlyTheImportedBytes)
{
    PrivateTempFolder temp;
    FileFixture f;
    // The body has a NUL inside, and sizeof adds the closing one. A save that treated the bytes as
    // text would stop after "document" and fail the comparison.
    const char body[] = "PK\x03\x04 a document\0 with a NUL";
    f.Hold(MakeFileValue(".docx", Data(body), sizeof body));
    const std::string out = temp.Path("saved.docx").toStdString();
    ASSERT_EQ(f.unit.SaveStoredFile(out.c_str()), 1);
    QFile saved(QString::fromStdString(out));
    saved.open(QIODevice::ReadOnly);
    EXPECT_EQ(saved.readAll(), QByteArray(body, sizeof body));

    // A folder that does not exist makes the save return 0 with exactly one message. The empty
    // cell below returns 0 too, though `out` can be written, as the first save showed.
    ShownMessages shown;
    EXPECT_EQ(f.unit.SaveStoredFile(temp.Path("no/dir/x.docx").toStdString().c_str()), 0);
    EXPECT_EQ(shown.texts.size(), 1u);
    f.cell.SetBytes(nullptr, 0);
    EXPECT_EQ(f.unit.SaveStoredFile(out.c_str()), 0);
}

TEST(FileUnit, DocumentsOpenFromThePrivateFolderWithTheirPathAsOneArgument)
{
    RecordingProgram program;
    FileFixture f;
    // The size is passed less one, so the closing NUL of the literal is not part of the document.
    const char pdf[] = "%PDF-1.4\n1 0 obj<<>>endobj\n%%EOF\n";
    f.Hold(MakeFileValue(".pdf", Data(pdf), sizeof pdf - 1));
    for (int i = 0; i < 3; ++i)
        f.unit.OpenStoredFile();
    // The programs run on their own, so the test waits for three lines before it looks at files.
    // The joined text in the message shows at once whether a path was split.
    const QStringList args = program.Arguments(3);
    ASSERT_EQ(args.size(), 3) << args.join("|").toStdString();
    const QString folder = QString::fromUtf8(TempFilesFolder().ToUtf8().c_str());
    for (int i = 0; i < 3; ++i) {
        // The name is a fixed text, a running number from 0 and the stored extension, so the third
        // opening gives number 2.
        const QString expected = folder + "/" + QString::fromUtf8("数据库中的文档") + QString::number(i) + ".pdf";
        EXPECT_EQ(args[i], expected) << i;
    }
    // Folder and file are open to their owner alone, since a document from the database may be
    // private.
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    // Only the last file is read back: opening another document of the same extension removes the
    // one before it.
    const QString last = args[2];
    EXPECT_EQ(ModeOf(last), mode_t(0600));
    EXPECT_FALSE(QFileInfo::exists(args[0])) << "the previous file of the extension goes";
    QFile written(last);
    written.open(QIODevice::ReadOnly);
    EXPECT_EQ(written.readAll(), QByteArray(pdf));

    // A path with blanks and quotes stays one argument.
    const QString odd = program.Folder() + "/a b'c \"d\".txt";
    WriteFile(odd, "a note\n");
    f.Hold(MakeFileNameValue(CString::FromUtf8(odd.toStdString().c_str())));
    f.unit.OpenStoredFile();
    EXPECT_EQ(program.Arguments(4).value(3), odd);
}

// A linked file named relatively lies in its project's folder: the program
// gets its absolute path there, so a name like "-x.pdf" is never read as an
// option and the current folder plays no part. Without a project folder a
// relative name opens nothing.
TEST(FileUnit, RelativeLinkedFilesOpenFromTheProjectFolder)
{
    RecordingProgram program;
    ShownMessages shown;
    const QString project = program.Folder() + QString::fromUtf8("/项目");
    ASSERT_TRUE(QDir().mkpath(project + "/docs"));
    const char pdf[] = "%PDF-1.4\n1 0 obj<<>>endobj\n%%EOF\n";
    // `linked` is the text stored in the cell and `file` the place below the project folder where
    // it must lead. The third case shows a backslash taken as a folder separator, the fourth a
    // leading "./".
    const struct {
        const char* linked;
        const char* file;
    } cases[] = {
        {"-x.pdf", "-x.pdf"},
        {"--print-to-file=out.pdf", "--print-to-file=out.pdf"},
        {"docs\\a b.pdf", "docs/a b.pdf"},
        {"./docs/-c.pdf", "docs/-c.pdf"},
    };
    ProjectDocument document(project);
    FileFixture f;
    f.view.document = &document;
    for (const auto& c : cases) {
        // The file is written first, because a link to a missing file is refused.
        WriteFile(project + "/" + c.file, pdf);
        f.Hold(MakeFileNameValue(CString::FromUtf8(c.linked)));
        f.unit.OpenStoredFile();
    }
    const QStringList args = program.Arguments(int(std::size(cases)));
    ASSERT_EQ(args.size(), int(std::size(cases))) << args.join("|").toStdString();
    // Canonical paths are compared, since an argument may still hold "./" and name the right file.
    // The loop after it checks the raw text: starting with the project folder, it cannot start
    // with a dash.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(QFileInfo(args[int(i)]).canonicalFilePath(), QFileInfo(project + "/" + cases[i].file).canonicalFilePath())
            << cases[i].linked << " arrived as " << args[int(i)].toStdString();
    for (const QString& arg : args)
        EXPECT_TRUE(arg.startsWith(project + "/")) << arg.toStdString();
    EXPECT_EQ(Failures(shown), 0);

    // Braces are needed here: with round brackets the line would declare a function. The file
    // "-x.pdf" still exists in the old project folder, so the missing folder is the one reason for
    // the refusal, and the count goes from 0 to 1.
    ProjectDocument unsaved{QString()};
    f.view.document = &unsaved;
    f.Hold(MakeFileNameValue(CString::FromUtf8("-x.pdf")));
    f.unit.OpenStoredFile();
    EXPECT_EQ(Failures(shown), 1);
    const QString absolute = project + "/-x.pdf";
    f.Hold(MakeFileNameValue(CString::FromUtf8(absolute.toStdString().c_str())));
    f.unit.OpenStoredFile();
    // Four lines came from the cases, so this waits for a fifth and compares what follows the
    // fourth.
    EXPECT_EQ(program.Arguments(int(std::size(cases)) + 1).mid(int(std::size(cases))), QStringList{absolute})
        << "only the absolute link opened without a project folder";
}

// Neither a stored document nor a linked file opens unless its extension
// names a document type and its content shows one that agrees, or the
// project names a program for the extension and the content runs nothing: a
// runnable content opens nothing and leaves nothing, whatever program is named.
TEST(FileUnit, UnsafeExtensionsContentsAndLinkedProgramsAreRefused)
{
    RecordingProgram program;
    ShownMessages shown;
    FileFixture f;
    // The recording program is named for every extension here, so a refusal cannot come from the
    // lack of one. The first rows fail by their extension: runnable types, upper case, path
    // separators, a blank, too great a length. The later ones pair a document extension with a
    // script or an archive. That archive holds NUL bytes, so its length of 43 is given; without it
    // the string would end after five bytes.
    const struct {
        const char* extension;
        std::string bytes;
    } stored[] = {
        {".sh", "echo x\n"},
        {".desktop", "[Desktop Entry]\n"},
        {".EXE", "MZ"},
        {".d/oc", "x"},
        {"./../x", "x"},
        {".a b", "x"},
        {".toolongextension17", "x"},
        {".pyw", "print(1)\n"},
        {".svg", "#!/bin/sh\necho x\n"},
        {".pdf", "#!/bin/sh\necho x\n"},
        {".txt", std::string("PK\x03\x04\x14\0\x08\x08\x08\0\x25\x78\x90\x5d\0\0\0\0\0\0\0\0\0\0\0\0\x09\0\x04\0"
                             "META-INF/\xfe\xca\0\0", 43)},
    };
    for (const auto& s : stored) {
        f.Hold(MakeFileValue(s.extension, Data(s.bytes.c_str()), s.bytes.size()));
        f.unit.OpenStoredFile();
    }
    EXPECT_EQ(Failures(shown), int(std::size(stored)));
    // Checked before the linked files, and it relies on the folder being empty when the test
    // began.
    EXPECT_TRUE(QDir(QString::fromUtf8(TempFilesFolder().ToUtf8().c_str())).isEmpty()) << "no refused bytes stay";

    // A linked path opens in place only as an existing, regular, non-executable
    // document whose content agrees with its extension.
    const QString script = program.Folder() + "/run.txt";
    WriteFile(script, "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
    const QString linkedScript = program.Folder() + "/a.pdf";
    WriteFile(linkedScript, "#!/bin/sh\necho x\n");
    const QString launcher = program.Folder() + "/a.desktop";
    WriteFile(launcher, "[Desktop Entry]\nExec=sh\n");
    // Each path breaks a rule: an executable file, a folder, a missing file, a script named as a
    // PDF and a desktop entry. With the 11 stored values they make 16 failures.
    const QString linked[] = {script, program.Folder(), program.Folder() + "/missing.txt", linkedScript, launcher};
    for (const QString& path : linked) {
        f.Hold(MakeFileNameValue(CString::FromUtf8(path.toStdString().c_str())));
        f.unit.OpenStoredFile();
    }
    EXPECT_EQ(Failures(shown), int(std::size(stored) + std::size(linked)));
    const QString plain = program.Folder() + "/plain.txt";
    WriteFile(plain, "words");
    f.Hold(MakeFileNameValue(CString::FromUtf8(plain.toStdString().c_str())));
    f.unit.OpenStoredFile();
    // The script appends in order, so a refused file that had been opened earlier would stand
    // before the plain one.
    const QStringList args = program.Arguments(1);
    EXPECT_EQ(args, QStringList{plain}) << "only the plain file was opened";
}

// A program the project names for an extension off the document list opens
// a stored document of it, unless the document runs something: a program, a
// script, a desktop entry or an archive that runs.
TEST(FileUnit, ANamedProgramOpensItsExtensionUnlessTheDocumentRuns)
{
    RecordingProgram program;
    ShownMessages shown;
    FileFixture f;
    // A real program of the running system serves as runnable content, so no binary needs to be
    // kept with the tests.
    QFile elf("/bin/true");
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    const QByteArray runnable = elf.readAll();
    // Three kinds of content share the extension ".dwg" with the first row, so the content alone
    // decides there. `opens` tells whether the program gets the file.
    const struct {
        const char* extension;
        QByteArray bytes;
        bool opens;
    } stored[] = {
        {".dwg", QByteArray("AC1027") + QByteArray(200, '\0'), true},
        {".html", "<html><body>words</body></html>\n", true},
        {".dwg", "#!/bin/sh\necho x\n", false},
        {".dwg", "[Desktop Entry]\nExec=sh\n", false},
        {".dwg", runnable, false},
        {".dwg", QByteArray("PK\x03\x04\x14\0\x08\x08\x08\0\x25\x78\x90\x5d\0\0\0\0\0\0\0\0\0\0\0\0\x09\0\x04\0"
                            "META-INF/\xfe\xca\0\0", 43) + QByteArray(64, '\0'),
         false},
    };
    int opened = 0;
    for (const auto& s : stored) {
        SCOPED_TRACE(s.bytes.left(16).toStdString());
        // Remembering the count ties message and opening together: a document that opens adds no
        // text, a refused one adds at least one.
        const size_t before = shown.texts.size();
        f.Hold(MakeFileValue(s.extension, Data(s.bytes.constData()), size_t(s.bytes.size())));
        f.unit.OpenStoredFile();
        opened += s.opens;
        EXPECT_EQ(shown.texts.size() == before, s.opens);
        // `opened` grows to 2 after the second row and stays there, so a refused row waits for no
        // new line and fails if a third one has come.
        EXPECT_EQ(program.Arguments(opened).size(), opened);
    }
    const QStringList args = program.Arguments(opened);
    ASSERT_EQ(args.size(), 2);
    EXPECT_TRUE(args[0].endsWith(".dwg") && args[1].endsWith(".html")) << args.join('|').toStdString();
}

namespace {

// Marks the second process. The two tests below test it in opposite ways, so the child cannot
// start a child of its own.
constexpr const char* kNoTypeDataVariable = "ORVANE_NO_TYPE_DATA";

} // namespace

// Run by the next test as its second process, whose type reader finds no
// type data.
TEST(FileUnit, NoTypeReaderInTheSecondProcess)
{
    if (!qEnvironmentVariableIsSet(kNoTypeDataVariable))
        GTEST_SKIP() << "only as the second process";
    RecordingProgram program;
    ShownMessages shown;
    FileFixture f;
    const char pdf[] = "%PDF-1.4\n1 0 obj<<>>endobj\n%%EOF\n";
    f.Hold(MakeFileValue(".pdf", Data(pdf), sizeof pdf - 1));
    f.unit.OpenStoredFile();
    ASSERT_FALSE(shown.texts.empty());
    std::string oneLine;
    for (const std::string& text : shown.texts)
        oneLine += text + "|";
    // The parent reads one line only, so line breaks inside the messages become bars. The prefix
    // lets it find the line among the test runner's output.
    std::replace(oneLine.begin(), oneLine.end(), '\n', '|');
    std::printf("SHOWN:%s\n", oneLine.c_str());
    std::fflush(stdout);
    // Waits for nothing and looks at what has been recorded so far.
    EXPECT_TRUE(program.Arguments(0).isEmpty());
}

// Without its type data the reader of file types cannot tell a document from
// a program: nothing opens, and the message says why.
TEST(FileUnit, WithoutTheTypeReaderTheMessageSaysWhyNothingOpens)
{
    if (qEnvironmentVariableIsSet(kNoTypeDataVariable))
        GTEST_SKIP() << "the second process runs only its own part";
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the whole environment and gets two more variables. The type data file is
    // named in a fresh folder and not created, so it is certain to be missing.
    env.insert(kNoTypeDataVariable, "1");
    env.insert("MAGIC", dir.filePath("missing.mgc")); // where the reader looks for its type data
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FileUnit.NoTypeReaderInTheSecondProcess"});
    constexpr int kChildMs = 120000;
    // Output and exit code are read only after the child has ended.
    ASSERT_TRUE(child.waitForFinished(kChildMs)) << "the second process did not end within " << kChildMs / 1000 << " s";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    const qsizetype at = out.indexOf("SHOWN:");
    ASSERT_GE(at, 0) << out.toStdString();
    // The prefix has six characters; the section then cuts at the first line break.
    const QString shown = out.mid(at + 6).section('\n', 0, 0);
    EXPECT_TRUE(shown.contains(QString::fromUtf8("打开数据库中的文档类型或其他大二进制类型数据失败。"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("读不到它的类型数据。没有它不能查看文件的内容，所以不打开文件。")))
        << shown.toStdString();
}
