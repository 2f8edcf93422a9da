// Makes the bundled example project and its database in the folder named on
// the command line (default "examples").
#include "examples/ExampleProject.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/WindowSystem.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CWindowSystem windows(argc, argv);
    const CString folder = argc > 1 ? CString::FromUtf8(argv[1]) : CString("examples");
    CStringArray messages;
    const BOOL made = MakeExampleProject(folder, messages);
    for (int i = 0; i < messages.GetSize(); ++i)
        std::fprintf(stderr, "%s\n", messages[i].ToUtf8().c_str());
    for (const MessageBoxRequest& box : RecordedMessages())
        std::fprintf(stderr, "%s\n", box.text.ToUtf8().c_str());
    if (made)
        std::printf("%s/%s\n", folder.ToUtf8().c_str(), ExampleProjectName().ToUtf8().c_str());
    return made ? 0 : 1;
}
