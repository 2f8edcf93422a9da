// The least Qt widget program that looks like a program: a main window with a
// Chinese menu bar, a tool bar and a status bar, shown, so that it loads the
// same fonts as the runtime. What StartupBenchmark sets the runtime's
// start-up beside.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("最小程序"));
    const struct {
        const char* menu;
        const char* items[3];
    } menus[] = {{"文件(&F)", {"打开(&O)...", "保存(&S)", "退出(&X)"}},
                 {"编辑(&E)", {"撤消(&U)", "复制(&C)", "粘贴(&P)"}},
                 {"帮助(&H)", {"帮助主题(&H)", "今日提示(&T)", "关于(&A)..."}}};
    for (const auto& m : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(m.menu));
        for (const char* item : m.items)
            menu->addAction(QString::fromUtf8(item));
    }
    QToolBar* tools = window.addToolBar(QStringLiteral("标准"));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton,
                                            QStyle::SP_DialogSaveButton};
    const char* tips[] = {"新建", "打开", "保存"};
    for (int i = 0; i < 3; ++i)
        tools->addAction(window.style()->standardIcon(icons[i]), QString::fromUtf8(tips[i]));
    window.setCentralWidget(new QLabel(QStringLiteral("你好")));
    window.statusBar()->showMessage(QStringLiteral("就绪"));
    // Placed as the runtime places a new main window: three quarters of the
    // screen's free area, at least 640 x 480, so that both paint as much.
    const QRect free = window.screen()->availableGeometry();
    window.resize(std::max(free.width() * 3 / 4, std::min(free.width(), kLeastWidth)),
                  std::max(free.height() * 3 / 4, std::min(free.height(), kLeastHeight)));
    window.show();
    return app.exec();
}
