// The one thing the document reads of the project's trend definitions file
// (.tnd): the custom condition of a saved trend chart. The file is a run of
// records, each a 32-bit length L and L bytes of a chart definition whose
// head is: int creator rights, name, tip, custom condition (archive strings).
#pragma once

#include "platform/core/String.h"

// The custom condition of the first record named `name` (exact bytes); empty
// when there is none. A file that cannot be read adds its error to the
// message batch; a damaged record ends the walk.
CString ReadTrendConditionText(const CString& projectPath, const CString& name);
