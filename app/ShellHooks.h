// What the shell installs into the lower layers while a program runs: the
// prompt dialog for batched messages with details, the main frame's busy
// animation for busy guards, the login dialog for protected projects, and
// the "doc.cfg" programs that open stored documents, the opening of a set's
// projects from its tabs and of the navigator's objects, the project
// commands' dialogs, the icon picker and the insert-form dialog of a new
// design item.
// The hooks found before are put back when the program goes.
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
    std::unique_ptr<Previous> m_pPrevious;
};
