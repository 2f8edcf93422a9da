// Formatting a byte range of one line: the runs are split at the range's
// ends, the runs inside take the change, and equal neighbours become one.
// The line's text is not touched.
#include "units/Unit.h"

#include "units/CharFormatChange.h"

#include <algorithm>

namespace {

// Splits the run that holds `offset` strictly inside it; runs that begin
// or end there stay as they are.
void SplitRunAt(LayoutLine* line, int offset)
{
    int start = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        const POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(p));
        const int end = start + run->charCount;
        if (offset > start && offset < end) {
            RunFormat* rest = CopyBlock(*run);
            rest->charCount = end - offset;
            rest->object = nullptr;
            run->charCount = offset - start;
            line->runs->InsertAfter(at, rest);
            return;
        }
        if (offset < end)
            return;
        start = end;
    }
}

} // namespace

void CUnit::ApplyFormatToLineRange(CDC* dc, const CharFormatChange* change, POSITION linePos, POSITION textPos, int a,
                                   int b)
{
    (void)dc; // the runs are measured when they are drawn
    if (!change || !linePos || !textPos)
        return;
    if (a > b)
        std::swap(a, b);
    const int length = TextAt(textPos).GetLength();
    a = std::clamp(a, 0, length);
    b = std::clamp(b, 0, length);
    if (a == b)
        return;
    LayoutLine* line = LineAt(linePos);
    SplitRunAt(line, a);
    SplitRunAt(line, b);
    int start = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(p));
        const int end = start + run->charCount;
        if (start >= a && end <= b && run->charCount > 0) {
            if (change->fullFormat) {
                // An inline object keeps its own run.
                const int32_t count = run->charCount;
                CObjectInRect* object = run->object;
                *run = *change->fullFormat;
                run->charCount = count;
                run->object = object;
                ConvertRunFontSize(run, 1);
            } else {
                if (ApplyChangeToRun(run, *change, true))
                    ConvertRunFontSize(run, 1);
            }
        }
        start = end;
    }
    MergeEqualRuns(linePos);
    CalcLineHeightAt(linePos);
}
