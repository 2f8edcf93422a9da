// The runtime program.
#include "app/ZarnApp.h"
#include "platform/ui/MessageBoxDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    MessageBoxDialog::Install();
    CZarnApp app(ProgramStart{"iOrvane", "Vantu信息系统", SW_SHOWNORMAL});
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
