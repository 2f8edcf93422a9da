// A form list read from an item's blob apart from the forms shown, for the
// operations that only look at an item (its texts, its forms) without making
// it the current item.
#pragma once

#include "platform/core/Types.h"

class CFormList;
class CZarnDoc;

// A new form list read from the blob (the caller deletes it); null when the
// blob is missing or damaged. The document's active form is left alone.
CFormList* LoadFormListFromBlob(const void* blob, DWORD size, CZarnDoc* doc);
