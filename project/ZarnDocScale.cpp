// The serial printing of a form: one copy per number of a series, the
// marked cells showing their running numbers.
#include "project/ZarnDoc.h"

#include "grid/TableForm.h"
#include "platform/ui/PrintInfo.h"

#include <algorithm>

// ---- serial printing -----------------------------------------------------------------

// A unit whose form has left the form list, or whose cell is gone or no
// longer empty, numbers nothing any more.
void CZarnDoc::DropStaleSerialUnits(BOOL requireEmpty)
{
    std::erase_if(m_serialUnits, [&](const PrintRepeatItem& u) {
        return !m_formList.ContainsForm(u.form) || (requireEmpty && !u.form->IsNodeUnitEmpty(u.node));
    });
}

void CZarnDoc::BeginSerialPrint(const CPrintInfo* info)
{
    if (info && info->m_bPreview) {
        m_nSerialPosition = m_nSerialCount;
        return;
    }
    m_nSerialPosition = 0;
    DropStaleSerialUnits(TRUE);
}

int CZarnDoc::NextSerialCopy()
{
    DropStaleSerialUnits(FALSE);
    if (m_serialUnits.empty() || m_nSerialPosition >= m_nSerialCount)
        return 0;
    for (const PrintRepeatItem& u : m_serialUnits)
        u.form->StepPrintRepeatItem(u, m_nSerialPosition, m_nSerialCount);
    ++m_nSerialPosition;
    return 1;
}

void CZarnDoc::ClearSerialUnits()
{
    DropStaleSerialUnits(FALSE);
    for (const PrintRepeatItem& u : m_serialUnits)
        u.form->ClearPrintRepeatItem(u);
}

const PrintRepeatItem* CZarnDoc::FindSerialUnit(const CTableForm* form, int node) const
{
    for (const PrintRepeatItem& u : m_serialUnits) {
        if (u.form == form && u.node == node)
            return &u;
    }
    return nullptr;
}

void CZarnDoc::SetSerialUnit(const PrintRepeatItem& unit)
{
    for (PrintRepeatItem& u : m_serialUnits) {
        if (u.form == unit.form && u.node == unit.node) {
            u = unit;
            return;
        }
    }
    m_serialUnits.push_back(unit);
}

void CZarnDoc::RemoveSerialUnit(const CTableForm* form, int node)
{
    std::erase_if(m_serialUnits, [&](const PrintRepeatItem& u) { return u.form == form && u.node == node; });
}
