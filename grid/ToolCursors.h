// The program's cursors by tool kind: the form's mouse tools show the cursor
// of the kind in force, and the cursor tests compare the shown cursor with
// these handles. Standard shapes where one fits; the program's own shapes
// (block selection, pen, eraser, fill bottle, format painter) are pictures of
// the program's resources, registered at first use.
#pragma once

#include "platform/ui/Cursor.h"

namespace ToolCursors {

// Entries of the table; kind 3 is the arrow.
constexpr int kKindCount = 23;

// The cursor of a tool kind; the arrow for kinds outside the table.
HCURSOR OfKind(int kind);
// The program's arrow cursor (entry 3).
HCURSOR Arrow();
// The cursor shown while the format painter is armed.
HCURSOR Painter();

} // namespace ToolCursors
