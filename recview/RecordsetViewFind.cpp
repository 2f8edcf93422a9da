// Finding a record of the list: by a text typed for the current column, or
// by a condition the find dialog composed.
#include "recview/RecordsetView.h"

#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "recview/RecordFindCondition.h"

#include <algorithm>

namespace {

constexpr UINT kIdsFindNotFound = 464;
constexpr UINT kIdsFindNoRecordset = 482;
constexpr UINT kIdsFindRefused = 498;
constexpr UINT kIdsFindCondition = 510;
constexpr UINT kIdsFindNoMemory = 235;
constexpr UINT kIdsFindFailed = 154;
// More digits than any row count: the number is past the last row.
constexpr int kRowNumberDigits = 9;

// The 1-based row number of a text of decimal digits alone; FALSE otherwise.
BOOL ParseRowNumber(const CString& text, long& number)
{
    if (text.IsEmpty())
        return FALSE;
    number = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return FALSE;
        if (i < kRowNumberDigits)
            number = number * 10 + (c - '0');
    }
    return TRUE;
}

} // namespace

int CRecordsetView::FindRecord(const CString& text, LONG findType, BOOL build)
{
    CMsgBatch batch;
    if (!m_pRecordset) {
        CMsgBatch::AddText(LoadStringById(kIdsFindNoRecordset) + LoadStringById(kIdsFindRefused));
        return 0;
    }
    if (m_nCurCol < 0 || m_nCurCol >= GetColumnCount() || m_nCurCol >= m_arrShowText.GetSize()
        || !m_arrShowText[m_nCurCol])
        return 0;
    if (build && FieldOfColumn(m_nCurCol) < 0)
        return FindRowNumber(text);
    CString condition = text;
    if (build && !BuildRecordFindCondition(text, m_arrFieldNames[m_nCurCol], short(m_arrDaoTypes[m_nCurCol]),
                                           m_arrFormats[m_nCurCol], condition))
        return 0;
    try {
        if (!MoveToCurrentRow() && HasRecords())
            m_pRecordset->MoveLast();
        if (!m_pRecordset->Find(findType, condition)) {
            CMsgBatch::AddStringId(kIdsFindNotFound);
            CMsgBatch::AddDetail(LoadStringById(kIdsFindCondition) + condition);
            return 0;
        }
        const long found = m_pRecordset->GetAbsolutePosition();
        KnowRecords(found + 1);
        GoToRow(int(found));
        return m_nCurRow == found;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddDetail(LoadStringById(kIdsFindCondition) + condition);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsFindNoMemory);
        e->Delete();
    } catch (CException* e) {
        CMsgBatch::AddStringId(kIdsFindFailed);
        e->Delete();
    }
    return 0;
}

// The sequence column finds by row number, from 1; past the last row is the
// last row.
int CRecordsetView::FindRowNumber(const CString& text)
{
    long number = 0;
    if (!ParseRowNumber(text, number))
        return 0;
    KnowRecords(number);
    GoToRow(int(std::clamp<long>(number - 1, 0, std::max(0, m_nRecordCount - 1))));
    return 1;
}
