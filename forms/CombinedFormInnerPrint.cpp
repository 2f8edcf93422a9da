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

CRect CCombinedForm::GetInnerRecordArea(int index) const
{
    const int left = int(m_aFormOffsets[index] & 0xFFFF);
    const int top = InnerRecordAreaDrop(index);
    const int height = int(m_aFormRects[4 * index + 3]) - int(m_aFormRects[4 * index + 1]);
    const int width = int(m_aFormRects[4 * index + 2]) - int(m_aFormRects[4 * index]);
    return CRect(left, top, left + width, top + height);
}

void CCombinedForm::PrintInnerTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y,
                                           int xOffset, int dataOnly)
{
    const int forms = GetTemplateFormCount();
    const int row = slot / forms, index = slot % forms;
    int column = 0, last = 0;
    GetFormColumnRange(index, &column, &last);
    const CFormDocument* doc = GetDocument();
    const CRect shown = GetInnerRecordArea(index);
    UseInnerFormAt(row, column, 0, [&](CRegularForm* form) {
        FormPrintState state;
        try {
            // The rows its record area shows: a page as high as that area.
            const RECT area{0, 0, ScreenToPrinterX(doc, m_nTemplateWidth) + 1, ScreenToPrinterY(doc, shown.Height()) + 1};
            form->ComputePrintLayout(&area, &state, 1);
        } catch (CUserException* e) {
            // A row taller than the area: the record shows none of them.
            e->Delete();
            state.rowCount = 0;
        }
        state.xOffset = xOffset + ScreenToPrinterX(doc, shown.left);
        state.yOffset = y + ScreenToPrinterY(doc, shown.top);
        if (state.rowCount > 0)
            form->PrintForm(dc, clip, &context, &state, nullptr, dataOnly);
    });
}
