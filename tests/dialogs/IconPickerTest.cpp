// The icon picker over a project's icons: rows of cells, the scroll bar,
// picking by click, removing only the project's own icons and adding the
// corner of a bitmap file.
#include "dialogs/DlgSelIcon.h"
#include "project/ZarnDoc.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/dialogs/ProjectIcons.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the icon picker on a document filled with a chosen number of icons, calling its cell and
// scroll methods directly and sending its delete button's command as a message. Positions are
// worked out from the number of icons per row that the dialog itself reports, so the checks do not
// depend on one layout width. Changes are then looked up in the document's image list, which the
// dialog edits in place.
template <class T> T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// The id must belong to a control of the dialog, because the result of GetDlgItem is used without
// a check.
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

CString Current(CDialog& dlg)
{
    CString text;
    dlg.GetDlgItemText(CDlgSelIcon::IDC_CURRENT, text);
    return text;
}


// Cells are 16 pixels square and the 3 lands inside one: row 1, column 2 gives x = 35, y = 19.
// Rows count from the top of the visible part.
CPoint CellPoint(int row, int column) { return CPoint(column * 16 + 3, row * 16 + 3); }

} // namespace

TEST(IconPicker, CellsScrollAndPickAndOnlyTheProjectsOwnIconsGo)
{
    CZarnDoc doc;
    FillProjectIcons(doc, 300);
    CDlgSelIcon dialog(&doc, TRUE);
    // Set before Create, so that the dialog opens with this icon as its current one.
    dialog.m_nCurrent = 3;
    ASSERT_TRUE(dialog.Create(CDlgSelIcon::IDD));
    const int perRow = dialog.IconsPerRow();
    ASSERT_GT(perRow, 1);
    EXPECT_EQ(U(Current(dialog)), "3");
    EXPECT_FALSE(Enabled(dialog, CDlgSelIcon::IDC_DELETE)) << "icons 0 to 40 stay";

    dialog.SelectIconAt(CellPoint(1, 2));
    EXPECT_EQ(dialog.m_nCurrent, perRow + 2);
    // A row of perRow cells ends at x = perRow * 16, so this point is in no cell and gives -1
    // instead of the next row's first icon.
    EXPECT_EQ(dialog.IconAt(CPoint(perRow * 16 + 1, 1)), -1) << "right of the last cell of a row";

    // The scroll bar has one position per row; a line step moves a row at once.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    dialog.GetScrollBar().GetScrollInfo(&info);
    // nMax is the index of the last row. At 20 per row, 300 icons fill 15 rows and it is 14; at 16
    // per row, 18 full rows and a partial one make it 18.
    EXPECT_EQ(info.nMax, 300 / perRow - (300 % perRow == 0 ? 1 : 0));
    EXPECT_EQ(int(info.nPage), dialog.VisibleRows());
    dialog.OnVScroll(SB_LINEDOWN, 0, &dialog.GetScrollBar());
    EXPECT_EQ(dialog.GetFirstVisible(), perRow);
    dialog.SelectIconAt(CellPoint(0, 0));
    EXPECT_EQ(dialog.m_nCurrent, perRow) << "cells count from the first visible icon";
    dialog.OnVScroll(SB_LINEUP, 0, &dialog.GetScrollBar());
    EXPECT_EQ(dialog.GetFirstVisible(), 0);

    // The list is back at its first icon, so row and column follow from the index alone: at 20 per
    // row, icon 45 is in row 2, column 5.
    dialog.SelectIconAt(CellPoint(45 / perRow, 45 % perRow));
    EXPECT_EQ(dialog.m_nCurrent, 45);
    EXPECT_TRUE(Enabled(dialog, CDlgSelIcon::IDC_DELETE));
    // The command message takes the way of a real button press through the dialog's message
    // handling.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgSelIcon::IDC_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(doc.GetImageList().GetImageCount(), 299);
    EXPECT_EQ(dialog.m_nCurrent, 45);
    EXPECT_TRUE(doc.HasPendingChange());
    // 299 icons are left, so 298 is the last index; after the removal it would point past the end.
    dialog.m_nCurrent = 298;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgSelIcon::IDC_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_nCurrent, 297) << "the last icon went: the new last is current";
    dialog.DestroyWindow();

    CDlgSelIcon viewing(&doc, FALSE);
    ASSERT_TRUE(viewing.Create(CDlgSelIcon::IDD));
    // isHidden tells that the button itself was hidden, even if the dialog is not on screen;
    // isVisible would be false then in either case.
    EXPECT_TRUE(Ctrl<QWidget>(viewing, CDlgSelIcon::IDC_DELETE)->isHidden());
    EXPECT_TRUE(Ctrl<QWidget>(viewing, CDlgSelIcon::IDC_ADD)->isHidden());
    EXPECT_EQ(U(Current(viewing)), "") << "no icon chosen shows nothing";
    viewing.DestroyWindow();
}

TEST(IconPicker, AddsTheTopLeftCornerOfABitmapAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    CZarnDoc doc;
    // 41 icons take the indices 0 to 40, so an added one must appear at 41.
    FillProjectIcons(doc, 41);
    MessageRecorder recorder;
    CDlgSelIcon dialog(&doc, TRUE);
    ASSERT_TRUE(dialog.Create(CDlgSelIcon::IDD));

    const QString fake = dir.filePath("fake.bmp");
    {
        // The inner scope closes the file, so its content is on disk before the dialog reads it.
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .bmp but the content does not start with the bitmap signature "BM", so
        // the refusal has to come from the content.
        f.write("GIF89a not a bitmap");
    }
    EXPECT_FALSE(dialog.AddIconFromFile(CString::FromQString(fake)));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "非位图格式文件！");
    EXPECT_FALSE(dialog.AddIconFromFile(CString::FromQString(dir.filePath("missing.bmp"))));
    EXPECT_EQ(recorder.boxes.size(), 2u) << "the file error is told";

    // Only the top-left 16 x 16 quarter is red. Scaling the whole picture down would make pixel
    // (15, 15) green, so red there proves a cut.
    QImage big(32, 32, QImage::Format_RGB32);
    big.fill(Qt::green);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            big.setPixel(x, y, qRgb(255, 0, 0));
    const QString real = dir.filePath("big.bmp");
    ASSERT_TRUE(big.save(real, "BMP"));
    ASSERT_TRUE(dialog.AddIconFromFile(CString::FromQString(real)));
    ASSERT_EQ(doc.GetImageList().GetImageCount(), 42);
    const QImage added = doc.GetImageList().GetImage(41);
    ASSERT_EQ(added.size(), QSize(16, 16));
    EXPECT_EQ(QColor(added.pixel(15, 15)), QColor(255, 0, 0)) << "the corner, not scaled";
    dialog.DestroyWindow();
}
