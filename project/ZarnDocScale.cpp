// The serial printing of a form: one copy per number of a series, the
// marked cells showing their running numbers.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "grid/TableForm.h"
#include "platform/ui/PrintInfo.h"

#include <algorithm>

// Steps marked form cells through a series of printed copies. Begin rewinds the position, each
// call of Next fills the cells for one copy and returns 1 until the series is used up, and
// ClearCells clears them. All of them work on m_units, which Set keeps to one unit per form and
// node. Units whose form has left the list are dropped before a form is used, and the membership
// test must come first, since u.form may no longer be valid.
void CSerialPrintRun::DropStale(BOOL requireEmpty, const CFormList& forms)
{
    std::erase_if(m_units, [&](const PrintRepeatItem& u) {
        return !forms.ContainsForm(u.form) || (requireEmpty && !u.form->IsNodeUnitEmpty(u.node));
    });
}

void CSerialPrintRun::Begin(BOOL preview, int copies, const CFormList& forms)
{
    // Starting a preview at the end of the series makes Next return 0 at once, so no cell is
    // stepped.
    if (preview) {
        m_nPosition = copies;
        return;
    }
    m_nPosition = 0;
    DropStale(TRUE, forms);
}

int CSerialPrintRun::Next(int copies, const CFormList& forms)
{
    DropStale(FALSE, forms);
    // With 3 copies, positions 0, 1 and 2 return 1 and the fourth call returns 0. No remaining
    // units also ends the series.
    if (m_units.empty() || m_nPosition >= copies)
        return 0;
    for (const PrintRepeatItem& u : m_units)
        u.form->StepPrintRepeatItem(u, m_nPosition, copies);
    ++m_nPosition;
    return 1;
}

void CSerialPrintRun::ClearCells(const CFormList& forms)
{
    DropStale(FALSE, forms);
    for (const PrintRepeatItem& u : m_units)
        u.form->ClearPrintRepeatItem(u);
}

const PrintRepeatItem* CSerialPrintRun::Find(const CTableForm* form, int node) const
{
    for (const PrintRepeatItem& u : m_units) {
        if (u.form == form && u.node == node)
            return &u;
    }
    return nullptr;
}

void CSerialPrintRun::Set(const PrintRepeatItem& unit)
{
    for (PrintRepeatItem& u : m_units) {
        if (u.form == unit.form && u.node == unit.node) {
            u = unit;
            return;
        }
    }
    m_units.push_back(unit);
}

void CSerialPrintRun::Remove(const CTableForm* form, int node)
{
    std::erase_if(m_units, [&](const PrintRepeatItem& u) { return u.form == form && u.node == node; });
}

void CZarnDoc::BeginSerialPrint(const CPrintInfo* info)
{
    // A null info counts as real printing, not as a preview.
    m_serialRun->Begin(info && info->m_bPreview, m_nSerialCount, m_formList);
}

int CZarnDoc::NextSerialCopy() { return m_serialRun->Next(m_nSerialCount, m_formList); }

void CZarnDoc::ClearSerialUnits() { m_serialRun->ClearCells(m_formList); }

const PrintRepeatItem* CZarnDoc::FindSerialUnit(const CTableForm* form, int node) const
{
    return m_serialRun->Find(form, node);
}

void CZarnDoc::SetSerialUnit(const PrintRepeatItem& unit) { m_serialRun->Set(unit); }

void CZarnDoc::RemoveSerialUnit(const CTableForm* form, int node) { m_serialRun->Remove(form, node); }

int CZarnDoc::GetSerialUnitCount() const { return m_serialRun->Count(); }
