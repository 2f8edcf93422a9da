// The class library's print loop over a view: prepare (the print dialog),
// begin, then for every page OnPrepareDC and OnPrint, then end. Pages go to
// the current printer (a CUPS printer or a PDF file) through one CDC.
#pragma once

#include "platform/core/Types.h"

class CDC;
class CView;
class CPrintInfo;
class CPrintSetup;
class QImage;
struct DeviceInfo;

class CPrintJob {
public:
    // The whole job on the current printer; the pages printed, or -1 when
    // it was cancelled or there is no printer.
    static int Print(CView* view, CPrintInfo* info);
    // The same on a given printer.
    static int Print(CView* view, CPrintInfo* info, CPrintSetup* printer);
    // The page range the loop walks: the dialog's range within min and max.
    static void GetPageRange(const CPrintInfo& info, UINT* first, UINT* last);
    // What a page of the printer is, for a preview that draws like it.
    static BOOL GetPrinterInfo(CPrintSetup* printer, DeviceInfo* out);
    // Draws page `page` of a prepared job into image (white first), the page
    // scaled to the image's width: any page, in any order, through a DC
    // that reports the printer's resolution. FALSE when OnPrepareDC ends
    // the job before it.
    static BOOL RenderPage(CView* view, CPrintInfo* info, const DeviceInfo& printer, UINT page, QImage* image);
};
