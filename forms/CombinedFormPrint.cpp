// Printing the combined form: the records go down the pages template form
// by template form. A form that does not fit the rest of a page is split
// there, or, with the PrintIntegrity option, moved whole to the next page.
// Each record's plain forms print with the record's cells in the columns'
// drawing units.
//
// A page's state: firstRow the first template form printed (record ×
// form count + form), rowCount those that end on the page, further[0] the
// first one's top, further[1] how many print (a split one included). On
// leaving the layout yOffset is where the next page goes on: the form list
// gives the next page yOffset − page height.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/PrintIntegrityOption.h"
#include "grid/FormList.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/gdi/DC.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <algorithm>

namespace {

enum PrintedPage { kFirstTop = 0, kPrintedForms = 1 };

} // namespace

int CCombinedForm::GetPrintedRecordPitch() const
{
    // In tab mode a printed record still holds every template form.
    return m_bTabMode ? m_nSavedRowHeight : rd->m_nRowHeight;
}

int CCombinedForm::GetPrintedRowCount() const
{
    int rows = rd->m_nVisibleRows, row = 0;
    for (POSITION p = rd->m_rows.List() ? rd->m_rows.List()->GetHeadPosition() : nullptr; p && row < rd->m_nRowLimit;) {
        const auto* block = static_cast<const CUnitArray*>(rd->m_rows.List()->GetNext(p));
        if (!block->IsEmpty())
            rows = std::max(rows, row + 1);
        row += block->GetRowSpan();
    }
    return std::min(rows, rd->m_nRowLimit);
}

int CCombinedForm::PrintedFormEdge(int slot, int bottom) const
{
    const int forms = GetTemplateFormCount();
    if (forms <= 0 || slot < 0)
        return 0;
    const int form = slot % forms;
    int y = (slot / forms) * GetPrintedRecordPitch();
    for (int i = 0; i < form; ++i)
        y += int(m_aFormHeights[i]) + int(m_aFormGaps[i + 1]);
    if (bottom)
        y += int(m_aFormHeights[form]);
    return ScreenToPrinterY(GetDocument(), y);
}

int CCombinedForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    const CRect pageRect(page);
    const CFormDocument* doc = GetDocument();
    if (state->xOffset + ScreenToPrinterX(doc, m_nTemplateWidth) <= pageRect.Width())
        state->allColumnsPrinted = 1;
    if (!verticalCheck)
        return -1;
    const int pageHeight = pageRect.Height();
    const int forms = GetTemplateFormCount();
    const int slots = forms > 0 ? GetPrintedRowCount() * forms : 0;
    if (!state->continued)
        state->firstRow = 0;
    state->further[0] = state->yOffset;
    state->further[1] = state->further[2] = 0;
    state->pageFull = state->finishedVertically = 0;
    const int integrity = GetPrintIntegrity();
    const int first = state->firstRow;
    // A form's place on this page.
    auto top = [&](int slot) { return state->further[kFirstTop] + PrintedFormEdge(slot, 0) - PrintedFormEdge(first, 0); };
    auto bottom = [&](int slot) { return state->further[kFirstTop] + PrintedFormEdge(slot, 1) - PrintedFormEdge(first, 0); };
    int slot = first;
    for (; slot < slots; ++slot) {
        const int y = top(slot), end = bottom(slot);
        if (end <= pageHeight) {
            if (end == pageHeight) {
                ++slot;
                break;
            }
            continue;
        }
        const int height = end - y;
        const bool plain = !IsRegularTemplateKind(int(m_aFormKinds[slot % forms]));
        // Moved whole: only when it was not already at the page's top and
        // fits a page of its own.
        if (plain && integrity && y > 0 && height <= pageHeight) {
            state->rowCount = slot - first;
            state->further[kPrintedForms] = slot - first;
            state->pageFull = 1;
            state->yOffset = pageHeight;
            state->heightUsed = pageHeight;
            return -1;
        }
        // Split: this page prints its upper part, the next goes on inside it.
        state->rowCount = slot - first;
        state->further[kPrintedForms] = slot - first + 1;
        state->pageFull = 1;
        state->yOffset = y;
        state->heightUsed = pageHeight;
        return -1;
    }
    state->rowCount = slot - first;
    state->further[kPrintedForms] = slot - first;
    state->finishedVertically = slot >= slots;
    const int used = slot > first ? bottom(slot - 1) : state->further[kFirstTop];
    state->pageFull = !state->finishedVertically || used >= pageHeight;
    // The next page starts with the next form at its top.
    state->yOffset = state->finishedVertically ? state->further[kFirstTop] : pageHeight;
    state->heightUsed = used + state->gapHandling;
    return -1;
}

void CCombinedForm::PrintTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y,
                                      int xOffset, int dataOnly, int detailPage)
{
    const int forms = GetTemplateFormCount();
    const int row = slot / forms, index = slot % forms;
    if (!GetTemplateForm(index))
        return;
    if (IsRegularTemplateKind(int(m_aFormKinds[index]))) {
        PrintInnerTemplateForm(dc, clip, context, slot, y, xOffset, dataOnly);
        return;
    }
    PrintPlainTemplateForm(dc, clip, context, LocateRow(row), index, y, xOffset, dataOnly);
    const int left = xOffset + ScreenToPrinterX(GetDocument(), int(m_aFormOffsets[index] & 0xFFFF));
    const POINT corner{context.pageOrigin.x + left, context.pageOrigin.y + y};
    PrintSlotDetails(dc, clip, slot, corner, detailPage, dataOnly);
}

void CCombinedForm::PrintPlainTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context,
                                           const CUnitArray* block, int index, int y, int xOffset, int dataOnly)
{
    CTableForm* form = GetTemplateForm(index);
    if (!form)
        return;
    int first = 0;
    for (int i = 0; i < index; ++i)
        first += int(m_aFormColumnCounts[i]);
    const int count = int(m_aFormColumnCounts[index]);
    for (int c = first; c < first + count; ++c)
        if (CUnit* unit = GetTemplatePainter(c))
            unit->AttachContent(GetCellOfBlock(block, c), nullptr, dc, nullptr);
    FormPrintState formState;
    formState.xOffset = xOffset + ScreenToPrinterX(GetDocument(), int(m_aFormOffsets[index] & 0xFFFF));
    formState.yOffset = y;
    form->PrintForm(dc, clip, &context, &formState, nullptr, dataOnly);
    for (int c = first; c < first + count; ++c)
        if (CUnit* unit = GetTemplatePainter(c))
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
}

int CCombinedForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                             int* height, int dataOnly)
{
    PrintSettings settings = context && context->settings ? *context->settings : PrintSettings{};
    // The template's bound units print the record's cells through their companions.
    settings.bPrintCompanions = 1;
    FormPrintContext own = context ? *context : FormPrintContext{};
    own.settings = &settings;
    const int forms = GetTemplateFormCount();
    const int first = state->firstRow;
    const int count = state->further[kPrintedForms];
    int printed = 0;
    try {
        const int detailPage = state->subStructurePage;
        for (int k = 0; k < count && forms > 0; ++k) {
            const int slot = first + k;
            // A page of further detail rows prints again only the forms
            // whose details have rows there, at their places.
            if (detailPage > 0 && (k >= state->rowCount || CountDetailPagesOfSlot(slot) < detailPage))
                continue;
            const int y = state->further[kFirstTop] + PrintedFormEdge(slot, 0) - PrintedFormEdge(first, 0);
            PrintTemplateForm(dc, clip, own, slot, y, state->xOffset, dataOnly, detailPage);
            printed = y + PrintedFormEdge(slot, 1) - PrintedFormEdge(slot, 0) - state->further[kFirstTop];
            // After a record's last form.
            if (slot % forms == forms - 1 && k < state->rowCount && detailPage == 0)
                PrintExtra(dc, LocateRow(slot / forms), clip, const_cast<FormPrintState*>(state),
                           POINT{own.pageOrigin.x + state->xOffset,
                                 state->further[kFirstTop] + PrintedFormEdge(slot - slot % forms, 0)
                                     - PrintedFormEdge(first, 0) + own.pageOrigin.y});
        }
    } catch (...) {
        ShowFormPrintFailure();
        return 0;
    }
    if (height)
        *height = printed;
    return 1;
}
