// The display formats a unit of each field type may take, as offered in the
// "数据格式" rows, and the text cleaning of a typed field name.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringList.h"
#include "propgrid/InputCell.h"

void FillBooleanFormatList(CStringList& list);
void FillIntegerFormatList(CStringList& list);
void FillCurrencyFormatList(CStringList& list);
void FillSingleFormatList(CStringList& list);
void FillDoubleFormatList(CStringList& list);
void FillDateFormatList(CStringList& list);
void FillDocumentFormatList(CStringList& list);

// The list kind of a field kind (kFormatNone: no list, the row disabled) and
// the index of the list's default entry.
FormatListKind FormatListKindOf(int fieldKind);
int DefaultFormatIndex(FormatListKind kind);
// Fills `list` for the kind; FALSE for kinds without a list.
BOOL FillFormatList(FormatListKind kind, CStringList& list);

// Trims the name and removes "[", "]", ".", "!", "`" and ";"; the number of
// characters removed besides the blanks.
int CleanFieldName(CString& name);
