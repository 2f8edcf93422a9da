// A print job to a PDF file: the file is put in place only once whole, so a
// kill or a full disk midway leaves an older file as it was, and the job
// says when it failed, also when the printing module cannot be loaded.
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/View.h"
#include "tests/FileSizeLimit.h"
#include "tests/PrintPages.h"
#include "tests/ShownMessages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <filesystem>

namespace {

// One page of ideographs the text maps of the file are mended for.
class WordsPageView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        info->SetMinPage(1);
        info->SetMaxPage(1);
        return TRUE;
    }
    void OnPrint(CDC* dc, CPrintInfo*) override
    {
        int y = 40;
        for (const char* word : {"押金", "入库", "一二三", "总金额12.5"}) {
            dc->TextOut(40, y, CString::FromUtf8(word));
            y += 30;
        }
    }
};

constexpr double kJobPageWidth = 595, kJobPageHeight = 842;
// Less than the printed file takes.
constexpr size_t kFewBytes = 2048;
const QByteArray kPreviousFile = "an older file of the same name\n";

void WriteFile(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

} // namespace

// Printed whole, the job counts its page and the file reads back in place of
// the older one, under its name alone.
TEST(PrintJob, APdfJobWrittenWholeCountsItsPages)
{
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    WriteFile(pdf.path, kPreviousFile);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    CPrintInfo info;
    ShownMessages shown;
    EXPECT_EQ(CPrintJob::Print(&view, &info, &setup), 1);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_NE(ReadPdf(pdf.path).Find("押金"), nullptr);
    EXPECT_EQ(info.m_strOutputFile.ToUtf8(), pdf.path);
    EXPECT_EQ(FilesIn(pdf.dir), QStringList{"out.pdf"});
}

// A disk that takes only part of the file (a file-size limit): the job fails
// and says so, naming the file, rather than counting a page; the older file
// stays whole and nothing is left beside it.
TEST(PrintJob, APdfJobTheDiskCannotTakeWholeSaysItFailed)
{
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    WriteFile(pdf.path, kPreviousFile);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    CPrintInfo info;
    ShownMessages shown;
    int pages = 0;
    {
        FileSizeLimit limit(kFewBytes);
        pages = CPrintJob::Print(&view, &info, &setup);
    }
    EXPECT_EQ(pages, -1);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(shown.texts[0].find("没有完整写入"), std::string::npos) << shown.texts[0];
    EXPECT_NE(shown.texts[0].find(pdf.path), std::string::npos) << shown.texts[0];
    EXPECT_EQ(ReadFile(pdf.path), kPreviousFile);
    EXPECT_EQ(FilesIn(pdf.dir), QStringList{"out.pdf"});
}

// Killed while the pages are written: the older file is still there, whole.
TEST(PrintJob, APdfJobKilledMidwayLeavesTheOlderFileWhole)
{
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    WriteFile(pdf.path, kPreviousFile);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    CPrintInfo info;
    EXPECT_TRUE(KilledAtFileSize(kFewBytes, [&] { CPrintJob::Print(&view, &info, &setup); }));
    EXPECT_EQ(ReadFile(pdf.path), kPreviousFile);
}

namespace {

constexpr const char* kNoModuleChild = "ORVANE_NO_PRINT_MODULE_CHILD";

} // namespace

// Run by the next test as a second process of a copy of this program in a
// folder without the printing module.
TEST(PrintJobWithoutModule, PrintInTheSecondProcess)
{
    if (!qEnvironmentVariableIsSet(kNoModuleChild))
        GTEST_SKIP() << "only as the second process";
    ShownMessages shown;
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    for (int job = 0; job < 2; ++job) {
        CPrintInfo info;
        std::printf("PAGES:%d\n", CPrintJob::Print(&view, &info, &setup));
    }
    CPrintSetup::SetCurrent(nullptr);
    CPrintInfo info;
    std::printf("PAGES:%d\n", CPrintJob::Print(&view, &info));
    for (const std::string& text : shown.texts)
        std::printf("SAID:%s\n", text.c_str());
    std::fflush(stdout);
}

// Every job asked for without the printing module says why it prints nothing,
// naming the module's file, as the other libraries beside the program do.
TEST(PrintJobWithoutModule, EveryJobSaysWhyItPrintsNothing)
{
    if (qEnvironmentVariableIsSet(kNoModuleChild))
        GTEST_SKIP() << "the second process runs only the jobs";
    QTemporaryDir folder;
    const std::string copy = folder.filePath("tests_ui").toStdString();
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::read_symlink("/proc/self/exe"), copy, error);
    if (error)
        std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe"), copy, error);
    ASSERT_FALSE(error) << error.message();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kNoModuleChild, "1");
    child.setProcessEnvironment(environment);
    child.start(QString::fromStdString(copy), {"--gtest_filter=PrintJobWithoutModule.PrintInTheSecondProcess"});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the second process did not end within a minute";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(out.count("PAGES:-1"), 3) << out.toStdString();
    const QString said = "SAID:无法加载程序库 " + folder.filePath("libOrvanePrint.so") + "：打印需要它。";
    EXPECT_EQ(out.count(said), 3) << out.toStdString();
    EXPECT_EQ(out.count("SAID:"), 3) << "once a job: " << out.toStdString();
}
