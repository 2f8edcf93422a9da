// The printer the current print settings print on, as saved print settings
// keep it: a DEVNAMES block naming the printer and a DEVMODE block with its
// orientation and paper, in the layouts the environment file holds. The
// application installs where the document reads the printer and where saved
// settings select it again.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

struct PrinterChoice {
    CString name;           // empty for the PDF writer
    short orientation = 1;  // 1 portrait, 2 landscape
    short paperCode = 0;    // DMPAPER code; 0 keeps the paper
};

std::vector<BYTE> MakeDevNames(const PrinterChoice& choice);
std::vector<BYTE> MakeDevMode(const PrinterChoice& choice);
// The choice two stored blocks describe; FALSE when the DEVNAMES block is
// missing or names nothing readable. A DEVMODE too short for a field keeps
// the choice's own value of it.
BOOL ReadPrinterChoice(const std::vector<BYTE>& devMode, const std::vector<BYTE>& devNames, PrinterChoice* choice);

using PrinterChoiceSource = std::function<BOOL(PrinterChoice*)>;
void SetPrinterChoiceSource(PrinterChoiceSource source);
// FALSE until a source is installed, or when it has no printer.
BOOL GetPrinterChoice(PrinterChoice* choice);
using PrinterChoiceSink = std::function<void(const PrinterChoice&)>;
void SetPrinterChoiceSink(PrinterChoiceSink sink);
// Nothing happens until a sink is installed.
void ApplyPrinterChoice(const PrinterChoice& choice);
