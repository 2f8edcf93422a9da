// What the document asks of the project window: to show one of its property
// pages, and to list a project again in its design tree. The project window
// installs itself; without it nothing is shown.
#pragma once

#include "platform/core/Types.h"

class CZarnDoc;

class IProjectWindowHost {
public:
    virtual ~IProjectWindowHost() = default;
    // Shows property page `page`; the window's own result.
    virtual int ShowPropertyPage(int page) = 0;
    virtual void RefreshDesignTree(CZarnDoc* doc) = 0;
};
