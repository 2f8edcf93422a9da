// Sorting by the current column, as far as the view's commands need it until
// sorting is built: no column may be sorted by, and a sort does nothing.
#include "forms/RegularForm.h"

int CRegularForm::CanSortByColumn() const { return 0; }

int CRegularForm::SortAscending() { return 0; }

int CRegularForm::SortDescending() { return 0; }
