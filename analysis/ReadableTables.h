// The project's tables offered where a person picks a source: those the
// current user may read (a right of 无权访问 hides a table); and requests
// that read them refused before anything shown makes way for them.
#pragma once

#include "platform/core/Types.h"

class CComboBox;
class CDesignCategory;
class CViewRequest;
class CZarnDoc;

// The current user may read item `index` of the tables or views.
bool MayRead(const CZarnDoc& doc, const CDesignCategory& items, int index);

// Appends the names to the box, in the project's order.
void AddReadableTables(const CZarnDoc* doc, CComboBox& box);

// FALSE, with the reason in the message batch, when the request's statement
// (its typed statement, or its table's with its condition) reads a table the
// user may not read. Anything else wrong with it is for the opening to say.
BOOL MayReadRequest(CZarnDoc& doc, const CViewRequest& request);
