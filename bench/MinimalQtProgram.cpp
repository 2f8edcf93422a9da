// The least Qt widget program: a main window with a label, shown. What
// StartupBenchmark sets the runtime's start-up beside.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
