// The data view's records per line and their gap, the display settings and
// keyboard layouts it was left with, and the switching of keyboard layouts
// from column to column.
#include "forms/DataViewForm.h"

#include "calc/MsgBatch.h"
#include "project/EnvironmentLists.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

namespace {

constexpr UINT kIdsOneRecordPerLine = 673; // "主从结构的视图、统计、以及多查询统计不能显示多列。"
// A form left below the one before it stays that far below it.
constexpr int kBelowPreviousForm = 4;

} // namespace

int CDataViewForm::GetRecordsPerLine() const
{
    return m_bHasSubView || GetDetailCount() > 0 ? 1 : m_nRecordsPerLine;
}

int CDataViewForm::SetRecordGap(int gap)
{
    m_nRecordGap = std::clamp(gap, 0, kMaxRecordGap);
    return kMaxRecordGap;
}

int CDataViewForm::AdjustRecordsPerLine(int pixels)
{
    if (m_bHasSubView || GetDetailCount() > 0 || !GetRecordset()) {
        CMsgBatch::AddStringId(kIdsOneRecordPerLine);
        return 0;
    }
    const double pitch = std::max(1, GetRecordWidth() + m_nRecordGap);
    int step = int(pixels / pitch + (pixels > 0 ? 0.5 : -0.5));
    // Less than half a record: a drag wider than a scroll bar still counts.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    if (step == 0 && pixels >= bar - 1)
        step = 1;
    else if (step == 0 && pixels < -bar)
        step = -1;
    const int old = m_nRecordsPerLine;
    m_nRecordsPerLine = std::clamp(old + step, 1, kMaxRecordsPerLine);
    return m_nRecordsPerLine != old;
}

void CDataViewForm::ApplyViewSettings(CZarnDoc& doc, const CViewRequest& request, int key)
{
    const FormViewState* state = doc.FindFormViewState(request, key);
    if (!state)
        return;
    int x = std::min(std::max(state->x, 0), GetSystemMetrics(SM_CXSCREEN) / 2);
    int y = std::min(std::max(state->y, 0), GetSystemMetrics(SM_CYSCREEN) / 2);
    // A form remembered after another (a key above 0) stays below the one
    // it is placed after; a first form keeps its own place.
    if (state->formIndex > 0 && !doc.GetFormList().IsEmpty())
        if (const CTableForm* previous = doc.GetFormList().GetCurrentForm()) {
            RECT rect{};
            previous->GetFormRect(&rect);
            if (y < rect.bottom)
                y = rect.bottom + kBelowPreviousForm;
        }
    m_nRecordsPerLine = std::clamp(state->recordColumns, 1, kMaxRecordsPerLine);
    SetRecordGap(state->columnGap);
    TakeRowSpacing(state->rowGap, state->rowGapPoints);
    SetOrigin(x, y);
    LayoutRecordRows(state->height);
}

void CDataViewForm::RestoreKeyboardLayouts(CZarnDoc& doc, int kind, const CString& name, int key)
{
    if (const FormColumnLayout* entry = doc.FindFormColumnLayout(kind, name, key))
        m_aKeyboardLayouts.Copy(entry->values);
}

int CDataViewForm::AppendKeyboardLayouts(CDWordArray* layouts) const
{
    layouts->Append(m_aKeyboardLayouts);
    return 1;
}

void CDataViewForm::SwitchKeyboardLayout(int column)
{
    // A view that cannot be written takes no typing.
    if ((GetRecordset() && !GetRecordset()->CanUpdate()) || column < 0 || column == m_nLayoutColumn)
        return;
    m_nLayoutColumn = SwitchColumnLayout(m_aKeyboardLayouts, m_nLayoutColumn, column);
}
