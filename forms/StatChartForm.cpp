#include "forms/StatChartForm.h"

#include "platform/core/Archive.h"

int CStatChartForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nAnchorNode << m_nColumns;
    else
        ar >> m_nAnchorNode >> m_nColumns;
    return result;
}
