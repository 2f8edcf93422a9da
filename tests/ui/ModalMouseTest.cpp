// A box or dialog opened by a press that captured the mouse takes the mouse:
// a person clicks its button, and the click after it lands where it aims.
// Clicks go through the window system, as a person's do.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/MessageBoxDialog.h"
#include "platform/ui/WindowSystem.h"
#include "tests/WindowClicks.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>

namespace {

// The first press captures the mouse, as a view's press does, and opens
// the box; the presses the box loses come here and are counted.
class PressingWnd : public CWnd {
public:
    std::function<bool()> open;
    bool answered = false;
    int presses = 0;
    void OnLButtonDown(UINT, CPoint) override
    {
        if (presses++)
            return;
        SetCapture();
        answered = open();
    }
};

class CountingWnd : public CWnd {
public:
    int presses = 0;
    void OnLButtonDown(UINT, CPoint) override { ++presses; }
};

struct ModalCase {
    const char* what;
    std::function<bool()> open;
    const char* button;
};

} // namespace

TEST(ModalMouseTest, TheBoxAPressOpensTakesTheClicksAndTheNextClickLandsWhereItAims)
{
    const MessageBoxHandler previous = SetMessageBoxHandler(&MessageBoxDialog::Show);
    // The toolkit's dialogs in Chinese, as the programs show them.
    ASSERT_TRUE(InstallToolkitTranslations());
    const ModalCase cases[] = {
        {"message box", [] { return AfxMessageBox(CString::FromUtf8("库存不足"), MB_OK) == IDOK; }, "确定"},
        {"colour dialog", [] { return CColorDialog(RGB(1, 2, 3)).DoModal() == IDOK; }, "确定"},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.what);
        PressingWnd pressing;
        CountingWnd other;
        ASSERT_TRUE(pressing.CreateEx(0, nullptr, "press", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED, CRect(300, 0, 500, 100), nullptr, 0));
        pressing.open = c.open;
        other.ShowWindow(SW_SHOW);
        ASSERT_TRUE(ShowFocused(pressing));
        {
            ModalButtonClicks answer(QString::fromUtf8(c.button));
            ClickThroughWindow(pressing.GetClientWidget(), QPoint(50, 50));
            EXPECT_EQ(answer.clicked, 1);
            EXPECT_EQ(answer.stuck, 0) << "the click on " << c.button << " never reached it; the box showed "
                                       << answer.buttons.join(' ').toStdString();
        }
        EXPECT_TRUE(pressing.answered) << c.button << " answered the box";
        EXPECT_EQ(pressing.presses, 1) << "no click of the box went to the window that pressed";
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        ClickThroughWindow(other.GetClientWidget(), QPoint(20, 20));
        EXPECT_EQ(other.presses, 1) << "the click after the box is not swallowed";
        other.DestroyWindow();
        pressing.DestroyWindow();
    }
    SetMessageBoxHandler(previous);
}
