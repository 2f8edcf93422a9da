// While it lives, a unit's line is represented by its display copy: a
// justified line with its spaces widened, or a line converted to a printer's
// units. The placement measured on the copy goes back to the line's own
// record when the scope ends; nothing else ever sees the copy.
#pragma once

#include "platform/core/Types.h"

class CDC;
class CUnit;
struct LayoutLine;

class LineDisplayCopy {
public:
    // With active false nothing is swapped (the line is measured as it is).
    LineDisplayCopy(CDC* dc, CUnit* unit, POSITION line, POSITION text, BOOL forPrint, bool active = true);
    ~LineDisplayCopy();
    LineDisplayCopy(const LineDisplayCopy&) = delete;
    LineDisplayCopy& operator=(const LineDisplayCopy&) = delete;

    // The printing copy, kept for the caller; null when none was made.
    LayoutLine* PrintCopy() const { return m_forPrint ? m_copy : nullptr; }

private:
    CUnit* m_unit;
    POSITION m_line;
    BOOL m_forPrint;
    LayoutLine* m_copy = nullptr;
    LayoutLine* m_own = nullptr;
};

// Frees a line record made as a copy, with its runs.
void FreeLineCopy(LayoutLine* line);
