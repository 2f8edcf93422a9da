// The designer program: the runtime's start-up with its own title, shown
// maximised (the designer's own start-up is not built).
#include "app/ZarnApp.h"
#include "platform/ui/WindowSystem.h"

int main(int argc, char** argv)
{
    CWindowSystem windows(argc, argv);
    CZarnApp app(ProgramStart{"dOrvane", "Vantu设计系统", SW_SHOWMAXIMIZED});
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
