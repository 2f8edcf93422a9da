// The dialogs the document's project commands show: the open-database file
// box with its "shared" check box, the database project set dialog and the
// delete dialog of saved queries, record lists and trend charts. The project
// window's folder installs them; without them the open command asks with a
// plain file box (shared), and the others show nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class CZarnDoc;

class IProjectDialogs {
public:
    virtual ~IProjectDialogs() = default;
    // FALSE on cancel; else the chosen path and whether to open it shared.
    virtual BOOL AskOpenDatabase(const CString& folder, CString& path, BOOL& shared) = 0;
    virtual void ManageProjectSets(CZarnDoc* doc) = 0;
    // Kind 0x9000 trend charts, 0xA000 record lists, 0xB000 saved queries:
    // the names deleted from their file.
    virtual void DeleteSavedObjects(CZarnDoc* doc, int kind, CStringArray& deleted) = 0;
};

void SetProjectDialogs(IProjectDialogs* dialogs);
IProjectDialogs* GetProjectDialogs();
