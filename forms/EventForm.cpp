#include "forms/EventForm.h"

#include "forms/RespondButton.h"
#include "platform/core/StringTable.h"

namespace {

using RespondButton::kImageCommit;
using RespondButton::kImageCommitNew;
constexpr UINT IDS_COMMIT_NEW = RespondButton::kTextCommitNew;
constexpr UINT IDS_COMMIT = RespondButton::kTextCommit;
constexpr UINT IDS_EVENT = 501;         // "事件"
constexpr UINT IDS_DELETE = 502;        // "删除"
constexpr UINT IDS_DELETE_WHERE = 727;  // "删除"
constexpr UINT IDS_UPDATE_WHERE = 728;  // "更新"
constexpr int kImageDelete = 15;

CString Utf8(const char* text) { return CString::FromUtf8(text); }

} // namespace

CEventForm::CEventForm(IFormHostView* view, CDC* dc, float zoom, const CString& kind, const CString& mode)
    : CDataViewForm(view, dc, zoom), m_strKind(kind), m_strMode(mode)
{
}

// Only the add event looks at the kind; the other modes name the action alike
// for change and delete events.
CString CEventForm::GetEventButtonState(int* image, BOOL* enabled) const
{
    const BOOL modified = IsDocumentModified();
    const BOOL newRow = IsOnAppendRow();
    auto answer = [&](UINT text, int picture, BOOL on) {
        *image = picture;
        *enabled = on;
        return LoadStringById(text);
    };
    if (m_strKind == Utf8("添加事件")) {
        if (m_strMode == Utf8("允许更改"))
            return newRow ? answer(IDS_COMMIT_NEW, kImageCommitNew, modified) : answer(IDS_COMMIT, kImageCommit, modified);
        return answer(IDS_COMMIT_NEW, kImageCommitNew, newRow && modified);
    }
    if (m_strMode == Utf8("浏览更改"))
        return answer(IDS_COMMIT, kImageCommit, !newRow && modified);
    if (m_strMode == Utf8("条件更改"))
        return answer(IDS_UPDATE_WHERE, kImageCommit, TRUE);
    if (m_strMode == Utf8("浏览删除"))
        return answer(IDS_DELETE, kImageDelete, !newRow);
    if (m_strMode == Utf8("条件删除"))
        return answer(IDS_DELETE_WHERE, kImageDelete, TRUE);
    *image = -1;
    return LoadStringById(IDS_EVENT);
}

BOOL CEventForm::ExecuteEvent() { return FALSE; }
