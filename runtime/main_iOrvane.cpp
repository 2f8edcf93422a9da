// The runtime program.
#include "app/ZarnApp.h"
#include "platform/ui/WindowSystem.h"

int main(int argc, char** argv)
{
    // Read, then the password leaves the process list before anything else runs.
    const CString argument = argc > 1 ? CString::FromUtf8(argv[1]) : CString();
    if (argc > 1)
        CZarnApp::HideArgumentPassword(argv[1]);
    CWindowSystem windows(argc, argv);
    CZarnApp app(CProgramVariant::Runtime());
    if (argc > 1)
        app.SetShellArgument(argument);
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
