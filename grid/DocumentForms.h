// The forms of the document a form belongs to, in list order: the forms
// that calculations and formulas reach across.
#pragma once

#include <vector>

class CTableForm;

// The form alone when its view shows no form list.
std::vector<CTableForm*> DocumentFormsOf(const CTableForm* form);
