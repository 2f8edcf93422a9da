// The records of a further query, shown for a column button's click. The
// program installs the dialog that shows them; without one a click shows
// nothing.
#pragma once

#include "platform/core/String.h"

#include <functional>

class CDaoRecordset;
class CZarnDoc;

struct RecordsetBrowserRequest {
    CZarnDoc* doc = nullptr;
    CString sql;
    CString caption;
    int hintColumn = 0;
    CString hintSql;
    CString hintField;
    CDaoRecordset* master = nullptr;
};

using RecordsetBrowser = std::function<void(const RecordsetBrowserRequest&)>;

// Returns the browser installed before.
RecordsetBrowser SetRecordsetBrowser(RecordsetBrowser browser);
void ShowRecordsetBrowser(const RecordsetBrowserRequest& request);
