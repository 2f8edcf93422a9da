// The state questions and small moves the view's record commands need of a
// bound form.
#include "forms/RegularForm.h"

#include "platform/dao/DaoRecordset.h"

namespace {

constexpr short kRightReadOnly = 1;
constexpr short kRightAddOnly = 2;
constexpr short kRightDeleteOnly = 4;
constexpr short kRightAddDelete = 6;
constexpr short kRightNoAccess = 8;

} // namespace

int CRegularForm::AppendNewRecord()
{
    if (!m_pRecordset || IsOnAppendRow())
        return 0;
    return GoToAppendRow();
}

int CRegularForm::CanCommit() const
{
    if (!HasRecordBinding() || !m_pRecordset || GetColumnCount() == 0)
        return 0;
    switch (m_nUserRight) {
    case kRightReadOnly:
    case kRightDeleteOnly:
    case kRightNoAccess: return 0;
    case kRightAddOnly:
    case kRightAddDelete:
        if (!IsOnAppendRow())
            return 0;
        break;
    default: break;
    }
    return m_pRecordset->CanUpdate();
}

int CRegularForm::CanFind() const
{
    return m_pRecordset && !(m_pRecordset->IsBOF() && m_pRecordset->IsEOF());
}
