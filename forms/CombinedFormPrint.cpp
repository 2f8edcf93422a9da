// Printing the combined form: whole records on a page, each record its
// template's plain forms printed with the record's cells in the columns'
// drawing units.
#include "forms/CombinedForm.h"

#include "grid/FormList.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/gdi/DC.h"
#include "units/Unit.h"

#include <algorithm>

int CCombinedForm::GetPrintedRecordPitch() const
{
    // In tab mode a printed record still holds every template form.
    return m_bTabMode ? m_nSavedRowHeight : m_nRowHeight;
}

int CCombinedForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    const CRect pageRect(page);
    const CFormDocument* doc = GetDocument();
    if (state->xOffset + ScreenToPrinterX(doc, m_nTemplateWidth) <= pageRect.Width())
        state->allColumnsPrinted = 1;
    if (!verticalCheck)
        return -1;
    if (state->continued)
        state->yOffset = 0;
    else
        state->firstRow = 0;
    const int pitch = ScreenToPrinterY(doc, GetPrintedRecordPitch());
    const int spacing = ScreenToPrinterY(doc, m_nSpacing);
    const int remaining = std::max(0, m_nVisibleRows - state->firstRow);
    const int room = pageRect.Height() - state->yOffset;
    int fit = pitch > 0 ? std::max(0, (room + spacing) / pitch) : remaining;
    // A record taller than a page is cut at the page's end rather than lost.
    if (fit == 0 && state->yOffset <= 0)
        fit = 1;
    const int rows = std::min(fit, remaining);
    state->rowCount = rows;
    state->finishedVertically = fit >= remaining;
    const int used = rows > 0 ? rows * pitch - spacing : 0;
    state->pageFull = !state->finishedVertically || state->yOffset + used >= pageRect.Height();
    state->heightUsed = state->yOffset + used + state->gapHandling;
    state->further[0] = state->further[1] = state->further[2] = 0;
    return -1;
}

void CCombinedForm::PrintRecord(CDC* dc, const RECT* clip, const FormPrintContext& context, int row, int yOffset,
                                int xOffset, int dataOnly)
{
    const CFormDocument* doc = GetDocument();
    int first = 0;
    int y = 0;
    for (int i = 0; i < GetTemplateFormCount(); ++i) {
        const int count = int(m_aFormColumnCounts[i]);
        CTableForm* form = GetTemplateForm(i);
        if (i > 0)
            y += int(m_aFormGaps[i]);
        if (form && !IsRegularTemplateKind(int(m_aFormKinds[i]))) {
            for (int c = first; c < first + count; ++c)
                if (auto* unit = static_cast<CUnit*>(m_aColumnDrawUnits[c]))
                    unit->AttachContent(GetCellBlock(row, c), nullptr, dc, nullptr);
            const DWORD packed = m_aFormOffsets[i];
            FormPrintState formState;
            formState.xOffset = xOffset + ScreenToPrinterX(doc, int(packed & 0xFFFF));
            formState.yOffset = yOffset + ScreenToPrinterY(doc, y);
            form->PrintForm(dc, clip, &context, &formState, nullptr, dataOnly);
            for (int c = first; c < first + count; ++c)
                if (auto* unit = static_cast<CUnit*>(m_aColumnDrawUnits[c]))
                    unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
        }
        y += int(m_aFormHeights[i]);
        first += count;
    }
}

int CCombinedForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                             int* height, int dataOnly)
{
    const CFormDocument* doc = GetDocument();
    PrintSettings settings = context && context->settings ? *context->settings : PrintSettings{};
    // The template's bound units print the record's cells through their companions.
    settings.bPrintCompanions = 1;
    FormPrintContext own = context ? *context : FormPrintContext{};
    own.settings = &settings;
    const int pitch = ScreenToPrinterY(doc, GetPrintedRecordPitch());
    int printed = 0;
    try {
        for (int k = 0; k < state->rowCount; ++k) {
            const int row = state->firstRow + k;
            PrintRecord(dc, clip, own, row, state->yOffset + k * pitch, state->xOffset, dataOnly);
            printed += pitch;
            PrintExtra(dc, LocateRow(row), clip, const_cast<FormPrintState*>(state));
        }
    } catch (...) {
        ShowFormPrintFailure();
        return 0;
    }
    if (height)
        *height = printed;
    return 1;
}
