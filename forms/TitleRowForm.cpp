#include "forms/TitleRowForm.h"

#include "platform/core/Archive.h"

int CTitleRowForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nMode;
    else
        ar >> m_nMode;
    return result;
}
