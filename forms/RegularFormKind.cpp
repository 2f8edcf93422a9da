/*
 * Registers the maker that builds a CRegularForm for FORM_KIND_REGULAR.
 */
#include "forms/RegularFormKind.h"

#include "forms/RegularForm.h"
#include "grid/TablesFile.h"

void RegisterRegularFormKinds()
{
    RegisterFormKind(FORM_KIND_REGULAR, []() -> CTableForm* { return new CRegularForm; });
}
