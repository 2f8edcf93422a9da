// The style whose bar extension arrows and docked windows' button pictures are
// made when first drawn: they show what the toolkit's style shows, in both
// directions, and a bar that runs out of room and a docked window with its
// own buttons show them as under the toolkit's style. A window's menu button
// without a picture of its own is blank, never the toolkit's logo. A full
// bar and a maximised document window show their buttons without loading an
// image plug-in.
#include "UiTestSupport.h"

#include "platform/ui/DeferredIconStyle_p.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

QImage Picture(const QIcon& icon, int size) { return icon.pixmap(QSize(size, size)).toImage(); }

// While it lives, the program's style may be installed; the toolkit's comes back after.
class KeptStyle {
public:
    KeptStyle() = default;
    ~KeptStyle() { QApplication::setStyle(m_name); }
    KeptStyle(const KeptStyle&) = delete;
    KeptStyle& operator=(const KeptStyle&) = delete;

private:
    const QString m_name = QApplication::style()->name();
};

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

// The menu bar of a frame whose document window is maximised, with no picture
// of its own or with a blank one: the window's menu button stands in the bar.
QImage MenuBarOverAMaximisedDocument(bool blankPicture)
{
    QMainWindow frame;
    frame.menuBar()->addMenu(QStringLiteral("文件"));
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* sub = area->addSubWindow(new QLabel(QStringLiteral("表单")));
    sub->setWindowTitle(QStringLiteral("销售"));
    if (blankPicture) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        sub->setWindowIcon(QIcon(blank));
    }
    frame.resize(400, 300);
    frame.show();
    sub->showMaximized();
    QApplication::processEvents();
    return frame.menuBar()->grab().toImage();
}

bool AllTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

constexpr const char* kChildVariable = "ORVANE_DEFERRED_ICON_CHILD";
constexpr int kChildWaitMs = 60000;

// The image plug-ins this process has loaded, by file.
std::string LoadedImagePlugIns()
{
    std::ifstream maps("/proc/self/maps");
    std::string line, loaded;
    while (std::getline(maps, line)) {
        const size_t at = line.find("/imageformats/");
        if (at != std::string::npos && loaded.find(line.substr(at)) == std::string::npos)
            loaded += line.substr(at) + " ";
    }
    return loaded;
}

} // namespace

TEST(DeferredIconStyle, TheMenuButtonIsABlankOfTheToolkitsSizes)
{
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_NE(plain, nullptr);
    DeferredIconStyle deferred(QStyleFactory::create(QApplication::style()->name()));
    const QIcon ours = deferred.standardIcon(QStyle::SP_TitleBarMenuButton);
    const QIcon theirs = plain->standardIcon(QStyle::SP_TitleBarMenuButton);
    EXPECT_FALSE(ours.isNull());
    for (int size : {8, 12, 16, 24, 32}) {
        EXPECT_EQ(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size))) << size;
        const QImage picture = Picture(ours, size);
        EXPECT_EQ(picture.size(), Picture(theirs, size).size()) << size;
        EXPECT_TRUE(AllTransparent(picture)) << size;
        EXPECT_FALSE(AllTransparent(Picture(theirs, size))) << "the toolkit's logo, " << size;
    }
    const QPixmap doubled = ours.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_TRUE(AllTransparent(doubled.toImage()));
}

// Under the program's style and under another one (whose title-bar pictures
// the build did not make).
TEST(DeferredIconStyle, TheArrowsAreTheToolkitStylesInBothDirections)
{
    for (const QString& name : {QApplication::style()->name(), QStringLiteral("Windows")}) {
        std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
        ASSERT_NE(plain, nullptr);
        DeferredIconStyle deferred(QStyleFactory::create(name));
        for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                                             QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton,
                                             QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton})
            for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                QStyleOption option;
                option.direction = direction;
                const QIcon ours = deferred.standardIcon(which, &option);
                const QIcon theirs = plain->standardIcon(which, &option);
                EXPECT_FALSE(theirs.isNull()) << which;
                EXPECT_FALSE(ours.isNull());
                EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which << " " << direction;
                for (int size : {8, 12, 16, 24, 32}) {
                    EXPECT_EQ(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size))) << which << " " << size;
                    EXPECT_TRUE(Picture(ours, size) == Picture(theirs, size))
                        << name.toStdString() << " " << which << " " << direction << " " << size;
                }
            }
    }
}

// A document window without a picture shows a blank where the toolkit shows its logo.
TEST(DeferredIconStyle, BarsAndDockedWindowsShowTheirButtonsAsUnderTheToolkitStyle)
{
    const QImage plainBar = ExtensionButtonOfAFullBar();
    const QImage plainDock = TitleOfADockedWindow();
    const QImage plainWithLogo = MenuBarOverAMaximisedDocument(false);
    const QImage plainBlank = MenuBarOverAMaximisedDocument(true);
    const KeptStyle toolkit;
    InstallDeferredIconStyle();
    ASSERT_NE(dynamic_cast<DeferredIconStyle*>(QApplication::style()), nullptr);
    ASSERT_FALSE(plainBar.isNull());
    EXPECT_TRUE(ExtensionButtonOfAFullBar() == plainBar);
    EXPECT_TRUE(TitleOfADockedWindow() == plainDock);
    ASSERT_FALSE(plainBlank.isNull());
    EXPECT_FALSE(plainWithLogo == plainBlank) << "the toolkit shows its logo in the menu button";
    EXPECT_TRUE(MenuBarOverAMaximisedDocument(false) == plainBlank);
    EXPECT_TRUE(MenuBarOverAMaximisedDocument(true) == plainBlank);
}

// Run in a process of its own by the test below: a full bar's extension
// button and the menu bar over a maximised document window drawn under the
// program's style, the image plug-ins then loaded, and both drawn again under
// the toolkit's style.
TEST(DeferredIconStyleFreshProcess, FullBarAndMaximisedDocumentWindow)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "run by DeferredIconStyle.AFullBarAndAMaximisedDocumentWindowLoadNoImagePlugIn";
    ASSERT_EQ(LoadedImagePlugIns(), "") << "none loaded before the windows";
    const QString toolkit = QApplication::style()->name();
    InstallDeferredIconStyle();
    const QImage bar = ExtensionButtonOfAFullBar();
    const QImage menuBar = MenuBarOverAMaximisedDocument(true);
    std::cout << "LOADED:" << LoadedImagePlugIns() << std::endl;
    QApplication::setStyle(toolkit);
    std::cout << "SAME BAR:" << (!bar.isNull() && bar == ExtensionButtonOfAFullBar()) << std::endl;
    std::cout << "SAME MENU BAR:" << (!menuBar.isNull() && menuBar == MenuBarOverAMaximisedDocument(true)) << std::endl;
}

TEST(DeferredIconStyle, AFullBarAndAMaximisedDocumentWindowLoadNoImagePlugIn)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DeferredIconStyleFreshProcess.*"});
    ASSERT_TRUE(child.waitForFinished(kChildWaitMs)) << "the process with the full bar and the document window finished";
    const std::string out = child.readAllStandardOutput().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("LOADED:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SAME BAR:1\n"), std::string::npos) << "the extension button draws as under the toolkit's style\n"
                                                           << out;
    EXPECT_NE(out.find("SAME MENU BAR:1\n"), std::string::npos)
        << "the document window's buttons draw as under the toolkit's style\n" << out;
}
