// What building and checking a database needs of a project file that is not
// open: its tables with their item blobs, its definition lists and the
// database it names. The document layer reads project files; it installs its
// reader here (the programs do so at start-up).
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"

#include <vector>

struct ProjectTableDesign {
    CString name;
    std::vector<BYTE> blob; // empty for an item without content
};

struct ProjectDesign {
    std::vector<ProjectTableDesign> tables;
    // Design-list blobs, empty when the project has no such list.
    std::vector<BYTE> relations;
    std::vector<BYTE> queries;
    std::vector<BYTE> firstTriggers;
    std::vector<BYTE> secondTriggers;
    // The database the project names: a file path, an "ODBC;..." text, or
    // empty for the file beside the project.
    CString databasePath;
    CString databasePassword;
};

class IProjectDesignSource {
public:
    virtual ~IProjectDesignSource() = default;
    // FALSE, with the reason shown, when the file is no readable project.
    virtual BOOL ReadDesign(const CString& projectPath, ProjectDesign& design) = 0;
    // Per second-kind row that protects what it sets: the table, the fields
    // its assignments set, and their number in `counts`.
    virtual void CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups,
                                          CUIntArray& counts) = 0;
};

// The installed reader, or null; the source stays the caller's.
IProjectDesignSource* SetProjectDesignSource(IProjectDesignSource* source);
IProjectDesignSource* GetProjectDesignSource();

// Pointer and size of a design-list blob for the readers (null for none).
inline const void* BlobData(const std::vector<BYTE>& blob) { return blob.empty() ? nullptr : blob.data(); }
inline DWORD BlobSize(const std::vector<BYTE>& blob) { return DWORD(blob.size()); }
