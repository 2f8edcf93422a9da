// What the navigator reads beside the project document: the project's own
// titles for its root and fixed folders, and the names of the trend charts,
// record lists and saved queries stored in the project's files. By default
// they are read from those files.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

class CZarnDoc;

struct NavigatorObjectList {
    CStringArray names; // full paths, folders separated by backslashes
    CStringArray tips;
    CWordArray icons;
};

class INavigatorSources {
public:
    virtual ~INavigatorSources() = default;
    // Root title, then the titles of tables, views, design queries,
    // statistics and events; empty texts keep the tree's defaults.
    virtual void GetTitles(CZarnDoc* doc, CStringArray& titles) = 0;
    // category 5 trend charts, 6 record lists, 7 saved queries; FALSE when
    // the project keeps none that can be read.
    virtual BOOL ReadObjects(CZarnDoc* doc, int category, NavigatorObjectList& list) = 0;
};

// Null puts the project's files back.
void SetNavigatorSources(INavigatorSources* sources);
INavigatorSources& GetNavigatorSources();
