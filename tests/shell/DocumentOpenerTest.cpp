// The document opener on real files: the type the extension names and the
// type libmagic reads from the content must agree on a document type, and
// the program started is the one the desktop (the real xdg-mime, reading
// this test's mimeapps.list) registers for it, with the file as one argument.
#include "platform/core/String.h"
#include "platform/shell/DesktopPrograms.h"
#include "platform/shell/DocumentOpener.h"
#include "tests/RecordedLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Opens the file at `path` (UTF-8), named to the opener in the program's GBK.
int Open(const std::string& path, const char* program = nullptr)
{
    return OpenDocument(CString::FromUtf8(path).GetString(), program);
}

QByteArray Bytes(const char* data, size_t size) { return QByteArray(data, int(size)); }

// A zip whose first entry is "META-INF/" marked as a Java archive's: what
// the jar tool writes.
QByteArray JavaArchive()
{
    static const char local[] = "PK\x03\x04\x14\x00\x08\x08\x08\x00\x25\x78\x90\x5d\x00\x00\x00\x00\x00\x00\x00"
                                "\x00\x00\x00\x00\x00\x09\x00\x04\x00META-INF/\xfe\xca\x00\x00";
    return Bytes(local, sizeof local - 1) + QByteArray(64, '\0');
}

// A Windows program's headers.
QByteArray WindowsProgram()
{
    QByteArray dos(0x80, '\0');
    dos.replace(0, 2, "MZ");
    dos[0x3c] = char(0x80);
    QByteArray pe = Bytes("PE\0\0\x4c\x01\x01\x00", 8) + QByteArray(12, '\0') + Bytes("\xe0\x00\x02\x01", 4);
    return dos + pe + QByteArray(0xe0 + 200, '\0');
}

QByteArray FileBytes(const char* path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 1x1 picture.
QByteArray Png()
{
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
        0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
        0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return QByteArray(reinterpret_cast<const char*>(png), int(sizeof png));
}

QByteArray Pdf() { return "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n"; }

// A desktop whose registered program for the document types records each
// start (its arguments joined by '|', one start a line), and the starts the
// opener reports.
class DocumentOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The generic desktop, whatever session the tests run in.
        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID"})
            ::unsetenv(variable);
        m_log = m_dir.filePath("started.txt");
        m_program = m_dir.filePath("viewer");
        Write(m_program, "#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" + m_log.toUtf8() + "'\n");
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString applications = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/applications";
        ASSERT_TRUE(QDir().mkpath(applications));
        Write(applications + "/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + m_program.toUtf8() + " --view %U\n");
        Write(applications + "/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop\n"
                                                "image/png=viewer.desktop\ntext/plain=viewer.desktop\n");
        m_previous = SetProgramStartWatcher([this](const char*, const char* argument) { m_started.push_back(argument); });
    }
    void TearDown() override { SetProgramStartWatcher(m_previous); }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::string Stored(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        Write(path, bytes);
        return path.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_log;
    QString m_program;
    std::vector<std::string> m_started;
    ProgramStartWatcher m_previous;
};

TEST_F(DocumentOpenerTest, NothingRunnableOpensWhateverItsExtensionSays)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"script.pdf", "#!/bin/sh\necho run\n"},
        {"archive.txt", JavaArchive()},
        {"archive.zip", JavaArchive()},
        {"program.pdf", FileBytes("/bin/true")},
        {"windows.pdf", WindowsProgram()},
        {"picture.pdf", Png()},
        {"notes.sh", "echo words\n"},
        {"page.html", "<html><body>words</body></html>\n"},
        {"launcher.desktop", "[Desktop Entry]\nExec=sh\n"},
        {"package.jar", JavaArchive()},
        {"noextension", "words\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string path = Stored(r.name, r.bytes);
        EXPECT_EQ(Open(path), kOpenTypeRefused);
        EXPECT_EQ(Open(path, m_program.toUtf8().constData()), kOpenTypeRefused)
            << "a program of the person's own is no way round";
    }
    // Nothing that is no regular file nobody may run, and no relative name,
    // though it leads to a document from the current folder.
    const std::string runnable = Stored("notes.txt", "words\n");
    QFile::setPermissions(QString::fromStdString(runnable), QFile::ReadOwner | QFile::ExeOwner);
    const std::string relative =
        QDir::current().relativeFilePath(QString::fromStdString(Stored("-x.pdf", Pdf()))).toStdString();
    ASSERT_NE(relative[0], '/');
    for (const std::string& path : {runnable, m_dir.path().toStdString() + "/missing.pdf", m_dir.path().toStdString(), relative})
        EXPECT_EQ(Open(path), kOpenFileNotFound) << path;
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(RecordedLines(m_log, 0).isEmpty());
}

TEST_F(DocumentOpenerTest, DocumentsOpenWithTheRegisteredProgramAndThemselvesAsOneArgument)
{
    const std::vector<std::string> documents = {Stored("报表 a'b \"c\".pdf", Pdf()), Stored("图片.PNG", Png()),
                                                Stored("说明.txt", "中文 words\r\n")};
    for (const std::string& path : documents)
        EXPECT_EQ(Open(path), kOpenStarted) << path;
    EXPECT_EQ(m_started, documents);
    const QStringList lines = RecordedLines(m_log, 3);
    ASSERT_EQ(lines.size(), 3);
    for (const std::string& path : documents)
        EXPECT_TRUE(lines.contains("--view|" + QString::fromStdString(path))) << lines.join('\n').toStdString();
}

TEST_F(DocumentOpenerTest, ATypeTheDesktopNamesNoProgramForOpensNothing)
{
    const std::string sheet = Stored("表.csv", "a,b\n1,2\n");
    EXPECT_EQ(Open(sheet), kOpenNoAssociation);
    // An entry that runs in a terminal has no window of its own to show the file in.
    Write(QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/applications/viewer.desktop",
          "[Desktop Entry]\nType=Application\nTerminal=true\nExec=" + m_program.toUtf8() + " %f\n");
    const std::string pdf = Stored("a.pdf", Pdf());
    EXPECT_EQ(Open(pdf), kOpenNoAssociation);
    EXPECT_TRUE(m_started.empty());
}

// The words of an entry's Exec line as the desktop entry format reads them;
// a file code inside a quoted or larger word refuses the line, so a file's
// name never becomes part of a word a shell runs.
TEST(DesktopPrograms, ExecLinesGiveTheirWordsWithTheFileAsOneOfThem)
{
    const QString file = "/tmp/a b'c \"d\" $x.pdf";
    const struct {
        const char* exec;
        QStringList words;
    } cases[] = {
        {"viewer %U", {"viewer", file}},
        {"viewer", {"viewer", file}},
        {"\"/opt/my viewer/run\" --new %f", {"/opt/my viewer/run", "--new", file}},
        {"viewer %i %c %k %F %u", {"viewer", file}},
        {"env A=1 viewer --open=%f", {}},
        {"sh -c \"viewer %f\"", {}},
        {R"(bash -c "exec viewer \\"%f\\"")", {}},
        {"sh -c \"viewer\" \"%f\"", {}},
        {"viewer %%f", {"viewer", "%f", file}},
        {"viewer 100%% \"\" %f", {"viewer", "100%", "", file}},
        {R"(viewer "say \\"hi\\" \\\\ \\$HOME" %f)", {"viewer", "say \"hi\" \\ $HOME", file}},
        {"viewer\\s--flag %f", {"viewer", "--flag", file}},
        {"viewer \"open", {}},
        {"%f", {file}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecLineCommand(QString::fromUtf8(c.exec), file), c.words) << c.exec;
}

} // namespace
