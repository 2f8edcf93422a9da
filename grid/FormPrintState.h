// What the form list and a form exchange while the forms are laid out on
// printer pages and printed. Lengths are printer pixels unless said.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CFormDocument;
struct PrintSettings;

// A screen length (pixels, sign kept) in the document's printer pixels,
// through points.
int ScreenToPrinterX(const CFormDocument* doc, int pixels);
int ScreenToPrinterY(const CFormDocument* doc, int pixels);
// Inside a catch (...) of a form's printing: shows what failed (memory,
// resources, anything else); exceptions of other kinds go on.
void ShowFormPrintFailure();

struct FormPrintState {
    int pageFull = 0;
    int allColumnsPrinted = 0;
    int finishedVertically = 0;
    int xStartPrinted = 0;      // screen pixels of the form already printed to the left
    int runningY = 0;
    int gapHandling = 0;
    int xOffset = 0;            // the form's left edge on the page
    int yOffset = 0;            // the form's top on the page (negative when it continues)
    int heightUsed = 0;         // where the form ends on its last page
    int further[3] = {};
    // Views with a sub-view: the sub-view line the page's first record
    // starts with, and how many lines of its last record the page holds
    // (-1 without a flowing sub-view).
    int firstLine = -1;
    int lineCount = -1;
    // Record forms carry their continuation here: the page's first record
    // and how many records it holds; continued is set on the pages after
    // the form's first.
    int firstRow = 0;
    int rowCount = 0;
    int continued = 0;
    // 0: the records print with the detail rows their cells hold; n: the
    // n-th page of the detail rows beyond them.
    int subStructurePage = 0;
};

// What one page entry hands a form's print operation.
struct FormPrintContext {
    const PrintSettings* settings = nullptr;
    POINT pageOrigin{0, 0};     // the printable area's top left on the page
    BOOL preview = FALSE;
};
