// A view that edits one of the document's definition lists (relations,
// queries, triggers) in rows of its own: the document has it write them back
// before the project is saved or left.
#pragma once

#include "platform/core/Types.h"

class CZarnDoc;

class IDefinitionListView {
public:
    virtual ~IDefinitionListView() = default;
    // Writes the list into the document when it changed; FALSE when that failed.
    virtual BOOL StoreList(CZarnDoc* doc) = 0;
};

// The definition list each view of the document shows goes into its blob;
// FALSE when one could not be stored.
BOOL CommitListDefinitions(CZarnDoc* doc);
