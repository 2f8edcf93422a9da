// What the shell installs into the lower layers while a program runs: the
// prompt dialog for batched messages with details, the main frame's busy
// animation for busy guards, the login dialog for protected projects, the
// password, progress, change-password, connection and index dialogs the data
// layer and the document's commands ask through, and
// the "doc.cfg" programs that open stored documents, the opening of a set's
// projects from its tabs and of the navigator's objects, the project
// commands' dialogs, the icon picker and the insert-form dialog of a new
// design item.
// The hooks found before the first program are put back when the last one
// goes: programs side by side in one process (a designer beside a runtime)
// share them, and none is left behind.
#pragma once

#include <memory>

class CShellHooks {
public:
    CShellHooks();
    ~CShellHooks();
    CShellHooks(const CShellHooks&) = delete;
    CShellHooks& operator=(const CShellHooks&) = delete;

private:
    struct Previous;
    static std::unique_ptr<Previous> s_found;
    static int s_programs;
};
