// The list's lines of the properties dialog: its record set's kind, name and
// updatability, then the current column's.
#include "forms/TableListForm.h"

#include "platform/dao/DaoRecordset.h"

void CTableListForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    CDaoRecordset* own = GetRecordset();
    if (!own)
        return;
    lines->Add(SourceKindText(GetSourceKind()) + RecordsetTypeText(own));
    lines->Add(GetSourceName());
    lines->Add(UpdatableText(own));
    CRegularForm::AppendPropertyLines(lines, query);
}
