// Printing a regular template form (an inner form) in a record: the form is
// handed the record's cell, prints as many of its rows as its record area
// shows, at its place in the record, and is given back the cell it shows
// on the screen.
#include "forms/CombinedForm.h"

#include "grid/FormPrintState.h"
#include "platform/core/Exception.h"

#include <algorithm>

int CCombinedForm::InnerRecordAreaDrop(int form) const
{
    // The record area's top below the form's own top, in screen pixels.
    int formTop = 0;
    for (int i = 0; i < form; ++i)
        formTop += int(m_aFormHeights[i]) + int(m_aFormGaps[i + 1]);
    return std::max(0, int(m_aFormRects[4 * form + 1]) - formTop);
}

void CCombinedForm::PrintInnerTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y,
                                           int xOffset, int dataOnly)
{
    const int forms = GetTemplateFormCount();
    const int row = slot / forms, index = slot % forms;
    int column = 0, last = 0;
    GetFormColumnRange(index, &column, &last);
    const CFormDocument* doc = GetDocument();
    const int shownHeight = int(m_aFormRects[4 * index + 3]) - int(m_aFormRects[4 * index + 1]);
    const DWORD packed = m_aFormOffsets[index];
    UseInnerFormAt(row, column, 0, [&](CRegularForm* form) {
        FormPrintState state;
        try {
            // The rows its record area shows: a page as high as that area.
            const RECT area{0, 0, ScreenToPrinterX(doc, m_nTemplateWidth) + 1, ScreenToPrinterY(doc, shownHeight) + 1};
            form->ComputePrintLayout(&area, &state, 1);
        } catch (CUserException* e) {
            // A row taller than the area: the record shows none of them.
            e->Delete();
            state.rowCount = 0;
        }
        state.xOffset = xOffset + ScreenToPrinterX(doc, int(packed & 0xFFFF));
        state.yOffset = y + ScreenToPrinterY(doc, InnerRecordAreaDrop(index));
        if (state.rowCount > 0)
            form->PrintForm(dc, clip, &context, &state, nullptr, dataOnly);
    });
}
