// A print job to a PDF file says when the file could not be written whole.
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

} // namespace

// Printed whole, the job counts its page and the file reads back.
TEST(PrintJob, APdfJobWrittenWholeCountsItsPages)
{
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    CPrintInfo info;
    ShownMessages shown;
    EXPECT_EQ(CPrintJob::Print(&view, &info, &setup), 1);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_NE(ReadPdf(pdf.path).Find("押金"), nullptr);
}

// A disk that takes only part of the file (a file-size limit): the job fails
// and says so, naming the file, rather than counting a page.
TEST(PrintJob, APdfJobTheDiskCannotTakeWholeSaysItFailed)
{
    PdfPrinter pdf(kJobPageWidth, kJobPageHeight);
    CPrintSetup setup(&pdf.printer);
    WordsPageView view;
    CPrintInfo info;
    ShownMessages shown;
    int pages = 0;
    {
        constexpr size_t kFewBytes = 2048;
        FileSizeLimit limit(kFewBytes);
        pages = CPrintJob::Print(&view, &info, &setup);
    }
    EXPECT_EQ(pages, -1);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(shown.texts[0].find("没有完整写入"), std::string::npos) << shown.texts[0];
    EXPECT_NE(shown.texts[0].find(pdf.path), std::string::npos) << shown.texts[0];
}
