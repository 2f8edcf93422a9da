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

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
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

// A zip of the given parts, stored as they are but for `deflated`, which is
// packed as office programs pack their parts.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& parts, const QByteArray& deflated = {})
{
    const auto crc32 = [](const QByteArray& bytes) {
        uint32_t crc = 0xFFFFFFFF;
        for (char c : bytes) {
            crc ^= uint8_t(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
        }
        return ~crc;
    };
    const auto le = [](uint32_t value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    QByteArray zip;
    QByteArray directory;
    constexpr int kZlibHead = 6; // qCompress's length, then zlib's header
    constexpr int kZlibTail = 4;
    for (const auto& [name, bytes] : parts) {
        const bool pack = name == deflated;
        const QByteArray packed = pack ? qCompress(bytes).chopped(kZlibTail).mid(kZlibHead) : bytes;
        const QByteArray common = le(20, 2) + le(0, 2) + le(pack ? 8 : 0, 2) + le(0, 4) + le(crc32(bytes), 4)
                                  + le(uint32_t(packed.size()), 4) + le(uint32_t(bytes.size()), 4)
                                  + le(uint32_t(name.size()), 2) + le(0, 2);
        directory += le(0x02014b50, 4) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4)
                     + le(uint32_t(zip.size()), 4) + name;
        zip += le(0x04034b50, 4) + common + name + packed;
    }
    const uint32_t count = uint32_t(parts.size());
    return zip + directory + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2)
           + le(uint32_t(directory.size()), 4) + le(uint32_t(zip.size()), 4) + le(0, 2);
}

// A word processor's document whose main part has the given content type.
QByteArray WordDocument(const char* mainType, const QByteArray& deflated = {})
{
    return StoredZip({{"[Content_Types].xml",
                       QByteArray("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                  "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                  "<Override PartName=\"/word/document.xml\" ContentType=\"")
                           + mainType + "\"/></Types>"},
                      {"_rels/.rels", "<Relationships/>"},
                      {"word/document.xml", "<w:document/>"}},
                     deflated);
}

// An open text document with the given extra parts.
QByteArray TextDocument(const std::vector<std::pair<QByteArray, QByteArray>>& extra)
{
    std::vector<std::pair<QByteArray, QByteArray>> parts = {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                            {"content.xml", "<office:document-content/>"}};
    parts.insert(parts.end(), extra.begin(), extra.end());
    return StoredZip(parts);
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

// Content that runs something under the name of a document type that runs
// nothing disagrees with its extension: macros in an office document, an
// object in a rich text. The same types without them open.
TEST_F(DocumentOpenerTest, MacrosOrObjectsUnderAPlainDocumentsExtensionAreRefused)
{
    constexpr const char* kWordMain = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    Write(QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/applications/mimeapps.list",
          "[Default Applications]\n"
          "application/vnd.openxmlformats-officedocument.wordprocessingml.document=viewer.desktop\n"
          "application/vnd.oasis.opendocument.text=viewer.desktop\napplication/rtf=viewer.desktop\n");
    const struct {
        const char* name;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"plain.docx", WordDocument(kWordMain), kOpenStarted},
        {"macros.docx", WordDocument("application/vnd.ms-word.document.macroEnabled.main+xml"), kOpenTypeRefused},
        {"packed.docx", WordDocument(kWordMain, "[Content_Types].xml"), kOpenStarted},
        {"packed macros.docx",
         WordDocument("application/vnd.ms-word.document.macroEnabled.main+xml", "[Content_Types].xml"),
         kOpenTypeRefused},
        {"project.docx",
         StoredZip({{"[Content_Types].xml", "<Types><Override PartName=\"/word/x.bin\" "
                                            "ContentType=\"application/vnd.ms-office.vbaProject\"/></Types>"},
                    {"word/document.xml", "<w:document/>"},
                    {"word/x.bin", "vba"}}),
         kOpenTypeRefused},
        {"plain.odt", TextDocument({}), kOpenStarted},
        {"basic.odt", TextDocument({{"Basic/Standard/Module1.xml", "<script:module/>"}}), kOpenTypeRefused},
        {"script.odt", TextDocument({{"Scripts/python/run.py", "import os"}}), kOpenTypeRefused},
        {"plain.rtf", "{\\rtf1\\ansi a backslash: \\\\object is text}", kOpenStarted},
        {"object.rtf", "{\\rtf1\\ansi{\\object\\objemb{\\*\\objdata 0105}}}", kOpenTypeRefused},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Stored(c.name, c.bytes);
        EXPECT_EQ(Open(path), c.result);
        if (c.result == kOpenStarted)
            opened.push_back(path);
    }
    EXPECT_EQ(m_started, opened);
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

// A program the project names for an extension off the document list opens
// its files unless they run something; without one, such a file opens
// nothing; a type of the list is still checked against its content.
TEST_F(DocumentOpenerTest, ANamedProgramOpensItsOwnExtensionUnlessTheFileRuns)
{
    const std::string program = m_program.toStdString();
    const struct {
        const char* name;
        QByteArray bytes;
        int named;   // with the named program
        int desktop; // with the desktop's
    } cases[] = {
        {"drawing.dwg", QByteArray("AC1027") + QByteArray(200, '\0'), kOpenStarted, kOpenTypeRefused},
        {"page.html", "<html><body>words</body></html>\n", kOpenStarted, kOpenTypeRefused},
        {"script.dwg", "#!/bin/sh\necho run\n", kOpenTypeRefused, kOpenTypeRefused},
        {"program.dwg", FileBytes("/bin/true"), kOpenTypeRefused, kOpenTypeRefused},
        {"windows.dwg", WindowsProgram(), kOpenTypeRefused, kOpenTypeRefused},
        {"archive.dwg", JavaArchive(), kOpenTypeRefused, kOpenTypeRefused},
        {"launcher.dwg", "[Desktop Entry]\nExec=sh\n", kOpenTypeRefused, kOpenTypeRefused},
        {"notes.sh", "echo words\n", kOpenTypeRefused, kOpenTypeRefused},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Stored(c.name, c.bytes);
        EXPECT_EQ(Open(path), c.desktop);
        EXPECT_EQ(Open(path, program.c_str()), c.named);
        if (c.named == kOpenStarted)
            opened.push_back(path);
    }
    EXPECT_EQ(m_started, opened);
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
