// The designer program: for now the runtime's start-up with its own title,
// shown maximised.
#include "app/ZarnApp.h"
#include "platform/ui/MessageBoxDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    MessageBoxDialog::Install();
    CZarnApp app(ProgramStart{"dOrvane", "Vantu设计系统", SW_SHOWMAXIMIZED});
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
