// Fonts of runs, made once per LOGFONT and kept: measuring and drawing select
// a run's font for every run of every line.
#pragma once

#include "platform/core/LogFont.h"

class CFont;

class CRunFontCache {
public:
    // The font for a LOGFONT; it lives as long as the program.
    static CFont* Get(const LOGFONTA& lf);
};
