// What a new project document asks of the application that makes it: the
// kind asked for and the next free name. The application installs itself;
// without one a new document is a project with the first name.
#pragma once

#include "platform/core/String.h"

class INewDocumentSource {
public:
    virtual ~INewDocumentSource() = default;
    // Set while a new document is asked for as a table file, not a project.
    virtual BOOL IsNewTableAsked() const = 0;
    virtual CString NextProjectName() = 0;
    virtual CString NextTableName() = 0;
};
