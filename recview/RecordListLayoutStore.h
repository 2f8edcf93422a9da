// The saved column layouts of record lists, by request. The layouts file is
// not kept yet: every request has no saved layout and the list builds its
// default columns.
#pragma once

#include "platform/core/Types.h"

class CRecordsetView;
class CViewRequest;

// Loads the layout saved for `request` into `view`; FALSE when there is none.
inline BOOL LoadSavedRecordListLayout(CRecordsetView& /*view*/, const CViewRequest& /*request*/) { return FALSE; }
