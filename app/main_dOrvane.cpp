// The designer program. Until the application shell exists it opens its empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("Vantu设计系统"));
    w.showMaximized();
    return app.exec();
}
