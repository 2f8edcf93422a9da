// The document layer's reader of project files for building and checking a
// project's database (db/ProjectDesignSource.h).
#pragma once

#include "db/ProjectDesignSource.h"

class CProjectDesignReader : public IProjectDesignSource {
public:
    BOOL ReadDesign(const CString& projectPath, ProjectDesign& design) override;
    void CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups, CUIntArray& counts) override;
};

// Installs one reader for the life of the program; calling it again is harmless.
void InstallProjectDesignReader();
