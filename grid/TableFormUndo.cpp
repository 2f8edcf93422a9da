// Undo records of the form.
#include "grid/TableForm.h"

// The position record goes to the document's undo log, which the form has
// not got yet; nothing is recorded until then.
void CTableForm::RecordActivePositionUndo() {}
