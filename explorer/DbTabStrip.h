// The tab strip of a database set under the navigator, as far as the project
// window needs it before database sets are built: without a set it has no
// rows and stays hidden.
#pragma once

#include "platform/ui/Wnd.h"

class CDbTabStrip : public CWnd {
public:
    // Rows of database tabs: 0 without databases.
    int GetRowCount() const { return 0; }
};
