// The designer program.
#include "app/ZarnApp.h"
#include "platform/ui/WindowSystem.h"

int main(int argc, char** argv)
{
    CWindowSystem windows(argc, argv);
    CZarnApp app(CProgramVariant::Designer());
    if (argc > 1)
        app.SetShellArgument(CString::FromUtf8(argv[1]));
    // A failed start never reaches Run, so ExitInstance is called directly and the process returns
    // 1.
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
