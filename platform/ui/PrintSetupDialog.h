// The class library's print setup: the printer, its paper and orientation,
// no range. A PDF file is always one of the printers, beside the system's.
#pragma once

#include "platform/core/Types.h"

class CPrintSetup;
class CWnd;

// Shows the print setup over `parent` for one copy on `setup`'s printer and
// keeps what is chosen; TRUE on OK. With a PDF file chosen, the next job
// writes the file named there.
BOOL DoPrintSetupDialog(CPrintSetup* setup, CWnd* parent);
