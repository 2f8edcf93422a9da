// The runtime program. Until the application shell exists it opens its empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("Vantu信息系统"));
    w.resize(1024, 720);
    w.show();
    return app.exec();
}
