// The fill bottle's stroke, which the mouse tools start. Until it is built
// it refuses (0) and changes nothing.
#include "grid/TableForm.h"

int CTableForm::ApplyFillBottle() { return 0; }
