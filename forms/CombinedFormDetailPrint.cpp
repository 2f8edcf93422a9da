// The sub-structures of a combined form on paper: each record's plain
// template form prints the detail rows of its master cells in their
// blocks. Rows beyond a block's row count go on the pages after the one
// the record ends on: there the record's form prints again, at the same
// place, with its next rows.
#include "forms/CombinedForm.h"

#include "forms/SubStructForm.h"
#include "grid/FormPrintState.h"
#include "platform/gdi/DC.h"
#include "units/UnitArray.h"

#include <algorithm>

int CCombinedForm::CountDetailPagesOfSlot(int slot) const
{
    const int forms = GetTemplateFormCount();
    if (forms <= 0 || slot < 0 || GetDetailCount() == 0)
        return 0;
    const CUnitArray* master = LocateRow(slot / forms);
    if (!master)
        return 0;
    int pages = 0;
    for (int i = 0; i < GetDetailCount(); ++i)
        if (GetDetailTemplateForm(i) == slot % forms) {
            const CSubStructForm* detail = GetDetail(i);
            pages = std::max(pages, detail->CountFurtherPages(master->GetCell(detail->GetMasterColumn())));
        }
    return pages;
}

int CCombinedForm::CountSubStructurePages(const FormPrintState& state) const
{
    if (state.subStructurePage > 0)
        return 0;
    // Only the records' forms that end on the page: a split one goes on
    // on the next page and is counted there.
    int pages = 0;
    for (int k = 0; k < state.rowCount; ++k)
        pages = std::max(pages, CountDetailPagesOfSlot(state.firstRow + k));
    return pages;
}

void CCombinedForm::PrintSlotDetails(CDC* dc, const RECT* clip, int slot, POINT corner, int detailPage, int dataOnly)
{
    const int forms = GetTemplateFormCount();
    CUnitArray* master = forms > 0 ? LocateRow(slot / forms) : nullptr;
    if (!master)
        return;
    const int saved = dc->SaveDC();
    if (clip)
        dc->IntersectClipRect(clip);
    for (int i = 0; i < GetDetailCount(); ++i) {
        if (GetDetailTemplateForm(i) != slot % forms)
            continue;
        CSubStructForm* detail = GetDetail(i);
        const int firstRow = detailPage * std::max(0, detail->GetRowCount());
        detail->PrintRowsOf(dc, master->GetCell(detail->GetMasterColumn()), firstRow, corner, dataOnly);
    }
    dc->RestoreDC(saved);
}
