// Undo records of the form.
#include "grid/TableForm.h"

// The records go to the document's undo log, which the form has not got
// yet; nothing is recorded until then.
void CTableForm::RecordActivePositionUndo() {}

int CTableForm::RecordUndo(int, void*, void*, void*, void*, void*) { return 1; }
