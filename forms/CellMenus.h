// The context menus of the cells that hold long binaries or formatted text,
// one set per kind of form: the unit's kind picks the menu.
#pragma once

#include "platform/core/Types.h"

class CUnit;

struct CellMenus {
    UINT picture;
    UINT metafile;
    UINT ole;
    UINT file;
    UINT textWithObject; // an inline picture at the caret
    UINT text;

    // 0 for a unit of no such kind.
    UINT Of(CUnit& unit) const;
};
