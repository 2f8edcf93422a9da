// Saving the current record and refreshing the record set as far as moving
// through records needs them. Writing records goes through the triggers and
// the user's rights; until that path exists a row with edits is never left
// (so no typed value is dropped) and nothing is written past the triggers.
#include "forms/RegularForm.h"

#include "platform/core/Exception.h"
#include "platform/dao/DaoRecordset.h"

int CRegularForm::SaveRecord()
{
    return !m_pRecordset || !IsDocumentModified();
}

int CRegularForm::Refresh()
{
    if (!m_pRecordset)
        return 0;
    try {
        m_pRecordset->Requery();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    m_bIndexOrder = 0;
    ResetRecordState(0);
    CountRecords(1, 0, 1);
    return 1;
}
