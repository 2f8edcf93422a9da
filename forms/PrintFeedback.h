// What a finished print job tells the person: the pages printed, and the
// file they went to when the printer writes PDF files, in the status bar.
#pragma once

#include "platform/core/String.h"

class CPrintInfo;

// The status bar text for a job that printed `pages` (empty for a cancelled
// or failed job, pages < 0).
CString PrintedPagesText(int pages, const CPrintInfo& info);
// Whether print commands are offered: a printer exists, or one waits to be
// made (asking would make it).
BOOL HasDefaultPrinter();
// Shows that text in the main frame's status bar; nothing for a cancelled job.
void ShowPrintedPages(int pages, const CPrintInfo& info);
