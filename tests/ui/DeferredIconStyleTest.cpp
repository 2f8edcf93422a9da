// The style whose bar extension arrows and docked windows' button pictures are
// made when first drawn: they show what the toolkit's style shows, in both
// directions, and a bar that runs out of room and a docked window with its
// own buttons show them as under the toolkit's style.
#include "UiTestSupport.h"

#include "platform/ui/DeferredIconStyle_p.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage Picture(const QIcon& icon, int size) { return icon.pixmap(QSize(size, size)).toImage(); }

// A bar too narrow for its buttons; what its extension button shows.
QImage ExtensionButtonOfAFullBar()
{
    QToolBar bar;
    for (int i = 0; i < 12; ++i)
        bar.addAction(QStringLiteral("动作%1").arg(i));
    bar.resize(90, 40);
    bar.show();
    QApplication::processEvents();
    auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_NE(button, nullptr);
    EXPECT_TRUE(button && button->isVisible()) << "the bar runs out of room";
    return button ? button->grab().toImage() : QImage();
}

// A docked window with the toolkit's float and close buttons; its title.
QImage TitleOfADockedWindow()
{
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("工程"), &window);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(new QLabel(QStringLiteral("表")));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();
    return dock->grab(QRect(0, 0, dock->width(), 24)).toImage();
}

} // namespace

TEST(DeferredIconStyle, TheArrowsAreTheToolkitStylesInBothDirections)
{
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_NE(plain, nullptr);
    DeferredIconStyle deferred(QStyleFactory::create(QApplication::style()->name()));
    for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                                         QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton,
                                         QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
                                         QStyle::SP_TitleBarMenuButton})
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon ours = deferred.standardIcon(which, &option);
            const QIcon theirs = plain->standardIcon(which, &option);
            EXPECT_FALSE(ours.isNull());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which << " " << direction;
            for (int size : {8, 12, 16, 24, 32}) {
                EXPECT_EQ(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size))) << which << " " << size;
                EXPECT_TRUE(Picture(ours, size) == Picture(theirs, size)) << which << " " << direction << " " << size;
            }
        }
}

TEST(DeferredIconStyle, BarsAndDockedWindowsShowTheirButtonsAsUnderTheToolkitStyle)
{
    const QImage plainBar = ExtensionButtonOfAFullBar();
    const QImage plainDock = TitleOfADockedWindow();
    InstallDeferredIconStyle();
    ASSERT_NE(dynamic_cast<DeferredIconStyle*>(QApplication::style()), nullptr);
    ASSERT_FALSE(plainBar.isNull());
    EXPECT_TRUE(ExtensionButtonOfAFullBar() == plainBar);
    EXPECT_TRUE(TitleOfADockedWindow() == plainDock);
}
