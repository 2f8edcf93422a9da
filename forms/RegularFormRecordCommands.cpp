// The state questions and small moves the view's record commands need of a
// bound form.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "platform/dao/DaoRecordset.h"

namespace {

constexpr short kRightReadOnly = 1;
constexpr short kRightAddOnly = 2;
constexpr short kRightDeleteOnly = 4;
constexpr short kRightAddDelete = 6;
constexpr short kRightNoAccess = 8;

} // namespace

// The result is 0 both without a record set and when the form already stands on the append row.
int CRegularForm::AppendNewRecord()
{
    if (!rd->m_pRecordset || IsOnAppendRow())
        return 0;
    return GoToAppendRow();
}

int CRegularForm::CanCommit() const
{
    if (!HasRecordBinding() || !rd->m_pRecordset || GetColumnCount() == 0)
        return 0;
    // Rights not listed leave the answer to the record set, whichever row is current.
    switch (rd->m_nUserRight) {
    case kRightReadOnly:
    case kRightDeleteOnly:
    case kRightNoAccess: return 0;
    case kRightAddOnly:
    case kRightAddDelete:
        // These rights accept new records but leave stored ones alone.
        if (!IsOnAppendRow())
            return 0;
        break;
    default: break;
    }
    return rd->m_pRecordset->CanUpdate();
}

int CRegularForm::CanFind() const
{
    // BOF and EOF together are DAO's sign of an empty record set; one of them alone still leaves
    // records to search.
    return rd->m_pRecordset && !(rd->m_pRecordset->IsBOF() && rd->m_pRecordset->IsEOF());
}
