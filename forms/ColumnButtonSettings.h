// What the button dialog gives for the current column's button: an empty
// fetch SQL removes the button.
#pragma once

#include "platform/core/String.h"

struct ColumnButtonSettings {
    int hintColumn = 0;
    CString fetchSql;
    CString hintSql;
    CString caption;
    CString searchField;
    CString windowTitle;
};
