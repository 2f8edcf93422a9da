// The print-picture dialog's 适应页面 and 满幅 size the picture to the page
// inside the typed margins, again after the paper turns; a negative margin
// counts as 0 there but OK refuses it.
#include "dialogs/DlgPrintPic.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

namespace {

struct ScaleCase {
    int paperWidth, paperHeight;
    double margin;
    int pictureWidth, pictureHeight;
    int fitX, fillX, fillY;
};

TEST(PrintPicDialog, PageScalesFollowPaperMarginsAndPicture)
{
    const ScaleCase cases[] = {
        {2100, 2970, 1, 960, 480, 74, 74, 218},
        {2100, 2970, 2, 1200, 600, 53, 53, 161},
        {2970, 2100, 2, 1200, 600, 80, 80, 107},
    };
    for (const auto& c : cases) {
        const CSize s = CDlgPrintPic::PageScales(c.paperWidth, c.paperHeight, c.margin, c.margin, c.margin, c.margin,
                                                 96, 96, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(std::min(s.cx, s.cy), c.fitX) << c.paperWidth << " " << c.pictureWidth;
        EXPECT_EQ(s.cx, c.fillX);
        EXPECT_EQ(s.cy, c.fillY);
    }
    const CSize none = CDlgPrintPic::PageScales(2100, 2970, 0, 0, 0, 0, 96, 96, 0, 0);
    EXPECT_EQ(none.cx, 100) << "no picture keeps its size";
}

class PrintPicDialogOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.m_dLeft = dlg.m_dRight = dlg.m_dTop = dlg.m_dBottom = 2;
        dlg.m_nPictureWidth = 1200;
        dlg.m_nPictureHeight = 600;
        ASSERT_TRUE(dlg.Create(CDlgPrintPic::IDD));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    template <class T>
    T* Control(int id)
    {
        CWnd* w = dlg.GetDlgItem(id);
        return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    QString Scales()
    {
        return Control<QLineEdit>(CDlgPrintPic::IDC_SCALE_X)->text() + "," +
               Control<QLineEdit>(CDlgPrintPic::IDC_SCALE_Y)->text();
    }

    CDlgPrintPic dlg;
};

TEST_F(PrintPicDialogOpen, ScaleButtonsWriteTheScalesAndTurningRefits)
{
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_PORTRAIT)->isChecked());
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_LANDSCAPE)->isChecked());
    Click(CDlgPrintPic::IDC_FIT_PAGE);
    EXPECT_EQ(Scales(), "53,53");
    Click(CDlgPrintPic::IDC_FILL);
    EXPECT_EQ(Scales(), "53,161");
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_PORTRAIT)->isChecked()) << "groups apart";
    Click(CDlgPrintPic::IDC_LANDSCAPE);
    EXPECT_EQ(Scales(), "80,107") << "filled again on the turned paper";
    EXPECT_TRUE(Control<QAbstractButton>(CDlgPrintPic::IDC_FILL)->isChecked());
    Click(CDlgPrintPic::IDC_RESTORE);
    EXPECT_EQ(Scales(), "100,100");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nOrientation, CDlgPrintPic::kLandscape);
    EXPECT_EQ(dlg.m_nScaleMode, CDlgPrintPic::kRestore);
}

TEST_F(PrintPicDialogOpen, ANegativeMarginFitsAsZeroButIsRefused)
{
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nOrientation, CDlgPrintPic::kNoOrientation) << "the caller takes none as portrait";
    for (int id : {CDlgPrintPic::IDC_LEFT, CDlgPrintPic::IDC_RIGHT})
        Control<QLineEdit>(id)->setText("-3");
    Click(CDlgPrintPic::IDC_FILL);
    EXPECT_EQ(Scales(), "66,161");
    ClearRecordedMessages();
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(Control<QLineEdit>(CDlgPrintPic::IDC_LEFT)->text(), "-3") << "kept as typed";
}

} // namespace
