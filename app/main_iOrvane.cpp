// The runtime program.
#include "app/ZarnApp.h"
#include "platform/ui/WindowSystem.h"

// Starts the application in a normal window; if InitInstance fails, ExitInstance runs and the exit
// code is 1.
int main(int argc, char** argv)
{
    CWindowSystem windows(argc, argv);
    CZarnApp app(ProgramStart{"iOrvane", "Vantu信息系统", SW_SHOWNORMAL});
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
