/*
 * Keeps the armed flag and one shared run format, constructed on the first call and returned by
 * reference.
 */
#include "units/FormatPainter.h"

int g_bFormatPainterArmed = 0;

RunFormat& FormatPainterRun()
{
    static RunFormat run;
    return run;
}
