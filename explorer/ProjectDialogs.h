// CProjectDialogs: the project commands' dialogs as the programs show them
// (the open-database box, dialog 421 and dialog 365, which also takes the
// deleted objects out of the project window's navigator).
#pragma once

#include "project/IProjectDialogs.h"

class CProjectDialogs : public IProjectDialogs {
public:
    BOOL AskOpenDatabase(const CString& folder, CString& path, BOOL& shared) override;
    void ManageProjectSets(CZarnDoc* doc) override;
    void DeleteSavedObjects(CZarnDoc* doc, int kind, CStringArray& deleted) override;
};
