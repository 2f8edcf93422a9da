// What the document asks of the project window: to show one of its property
// pages, to list a project again in its trees, to keep the navigator's
// expanded items in the environment, and to show the open database set on
// its tab strip. The project window installs itself; without it nothing is
// shown and the document keeps the navigator's state as it read it.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class CArchive;
class CZarnDoc;

class IProjectWindowHost {
public:
    virtual ~IProjectWindowHost() = default;
    // Shows property page `page`; the window's own result.
    virtual int ShowPropertyPage(int page) = 0;
    virtual void RefreshDesignTree(CZarnDoc* doc) = 0;
    // The navigator showing `doc` stores or reads its expanded items; FALSE
    // when no navigator shows it.
    virtual BOOL SerializeNavigatorState(CZarnDoc* /*doc*/, CArchive& /*ar*/) { return FALSE; }
    // After a project opened: the navigator expands what it kept and the
    // project's tab of the set is selected.
    virtual void ShowOpenedProject(CZarnDoc* /*doc*/) {}
    // The tab strip shows the set (an empty one hides it).
    virtual void SetDatabaseList(const CString& /*setPath*/, const CStringArray& /*paths*/,
                                 const CString& /*current*/) {}
};
