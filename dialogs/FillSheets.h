// The two sheets of fill pages: "背景" for a unit's background and "字体纹理"
// for the fill of a text's characters.
#pragma once

#include "units/Unit.h"

class CWnd;

// What the page shown last chose in "背景".
struct BackgroundChoice {
    int page = 0;         // FillPageNumber
    FillBlock fill;       // gradient, pattern or solid colour
    CString path;         // texture or picture
    int mode = kPictureTiled;
};

// The page "背景" opens on for a background: without a fill 图片 when the
// unit shows a picture, else 纯色; otherwise by the fill's kind.
int FirstBackgroundPage(const UnitBackground& background);

// Forms of kind 32 and 48 get only 纯色. FALSE on Cancel.
BOOL RunBackgroundSheet(const UnitBackground& background, int formKind, CWnd* parent, BackgroundChoice* choice);

// 渐变, 纹理, 图案 and 图片 over a run's fill; on OK the fill of the page
// shown last replaces *fill. FALSE on Cancel.
BOOL RunTextFillSheet(FillBlock* fill, CWnd* parent);
