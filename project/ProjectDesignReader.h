// The document layer's reader of project files for building and checking a
// project's database (db/ProjectDesignSource.h).
#pragma once

#include "db/ProjectDesignSource.h"

class CDesignCategory;
class CDesignDefinitions;

class CProjectDesignReader : public IProjectDesignSource {
public:
    BOOL ReadDesign(const CString& projectPath, ProjectDesign& design) override;
    void CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups, CUIntArray& counts) override;

    // The design of a project already read (an open document's).
    static void DesignOf(const CDesignCategory& tables, const CDesignDefinitions& lists, const CString& connect,
                         const CString& connectExtra, ProjectDesign& design);
};

// Installs one reader for the life of the program; calling it again is harmless.
void InstallProjectDesignReader();
