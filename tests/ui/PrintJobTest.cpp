// A print job to a PDF file: the file is put in place only once whole, so a
// kill or a full disk midway leaves an older file as it was, and the job
// says when it failed.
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

