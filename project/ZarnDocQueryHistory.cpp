// The query history: every request the form view, record list or trend
// chart opened, oldest first, with a cursor on the one shown. 前一查询 and
// 后一查询 and the drop-down lists of their buttons walk it.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "project/BrowseFormView.h"
#include "project/IBrowseShell.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"

namespace {

// Keeps the opened requests in m_history and replays them on command. A new request enters through
// AddQueryHistory; the back, forward and drop-down commands each choose an index and hand that
// entry to RunViewRequest. The cursor moves only when the run returned nonzero, so a failed replay
// leaves the position as it was. RunViewRequest asks the browse shell to host a view for the
// request's kind, then opens it as a record list, trend chart or form.
constexpr int kDefaultMaxReserved = 50;
constexpr int kDefaultMaxPopupItems = 15;
constexpr UINT IDS_TREND_CHART = 495; // "走势图"

int MaxReserved()
{
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    return shell ? shell->MaxReservedQueryCount() : kDefaultMaxReserved;
}

int MaxPopupItems()
{
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    return shell ? shell->MaxPopupMenuItemsInQuery() : kDefaultMaxPopupItems;
}

// The project file's name without folder and extension.
CString ProjectTitle(const CString& path)
{
    // ReverseFind answers -1 for a missing separator, so a bare file name gives slash = -1 and
    // Mid(0) keeps it whole.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.b.ddp" becomes "a.b". A name whose only dot comes first
    // stays whole instead of turning empty.
    return dot > 0 ? name.Left(dot) : name;
}

// The number shown is the zero-based history index, so it shifts down by one when Add drops the
// oldest entry. A request of another kind gets the number alone.
CString HistoryLabel(int index, const CViewRequest& r)
{
    CString label;
    label.Format("%d : ", index);
    if (r.m_nKind == CViewRequest::KIND_BROWSE)
        label += ProjectTitle(r.m_strProjectPath) + "/" + r.m_strSource + "/" + r.m_strTreeItem;
    else if (r.m_nKind == CViewRequest::KIND_RECORD_LIST)
        label += CViewRequest::WithoutPasswords(r.m_strSql);
    else if (r.m_nKind == CViewRequest::KIND_TREND)
        label += LoadStringById(IDS_TREND_CHART);
    return label;
}

BOOL IsViewShowingQuery(const CZarnDoc& doc)
{
    if (IBrowseShell* shell = CZarnDoc::GetBrowseShell()) {
        // Zero or more is the shell's final answer; a negative value leaves the question to the
        // document's first view.
        const int hosted = shell->IsHostedViewShowingQuery();
        if (hosted >= 0)
            return hosted;
    }
    IBrowseFormView* view = doc.GetBrowseFormView();
    return view && view->IsShowingQuery();
}

} // namespace

// Opening a request after going back discards the entries ahead: with entries 0 to 4 and the
// cursor on 2, three stay, the new one becomes index 3 and the cursor follows it. The history owns
// the returned entry.
CViewRequest* CQueryHistory::Add(const CViewRequest& request, int maxEntries)
{
    // Copied before the list is cut, because the request may itself be an entry behind the cursor
    // that resize destroys.
    auto copy = std::make_unique<CViewRequest>();
    copy->CopyFrom(request);
    if (m_nCursor >= 0)
        m_entries.resize(size_t(m_nCursor) + 1);
    m_entries.push_back(std::move(copy));
    // With a limit of 50, the 51st entry pushes out index 0 and the cursor lands on 49. The
    // surviving requests keep their addresses, as only the owning pointers move.
    if (Count() > maxEntries)
        m_entries.erase(m_entries.begin());
    m_nCursor = Count() - 1;
    return m_entries.back().get();
}

CViewRequest* CQueryHistory::Current() const
{
    if (m_nCursor < 0 || m_entries.empty())
        return nullptr;
    return m_entries[size_t(m_nCursor)].get();
}

// An index out of range gives null, which RunViewRequest answers with 0, so callers may pass a
// target unchecked.
CViewRequest* CQueryHistory::Entry(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[size_t(index)].get();
}

// Compares addresses, not contents: an equal copy is not found. It also turns the caller's const
// pointer into the changeable entry.
CViewRequest* CQueryHistory::Holding(const CViewRequest* request) const
{
    for (const auto& held : m_entries)
        if (held.get() == request)
            return held.get();
    return nullptr;
}

void CQueryHistory::Clear()
{
    m_entries.clear();
    m_nCursor = -1;
}

// Null means the request was not recorded. Lack of memory is told to the user, other framework
// exceptions pass silently; the memory handler must stand before the one for its base class.
CViewRequest* CZarnDoc::AddQueryHistory(const CViewRequest& request)
{
    try {
        return m_history->Add(request, MaxReserved());
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(235);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(235);
    }
    return nullptr;
}

CViewRequest* CZarnDoc::GetCurrentViewRequest() const { return m_history->Current(); }

const CViewRequest* CZarnDoc::GetQueryHistoryEntry(int index) const { return m_history->Entry(index); }

int CZarnDoc::GetQueryHistoryCount() const { return m_history->Count(); }

int CZarnDoc::GetQueryHistoryCursor() const { return m_history->Cursor(); }

void CZarnDoc::ClearQueryHistory() { m_history->Clear(); }

IBrowseFormView* CZarnDoc::GetBrowseFormView() const
{
    POSITION pos = GetFirstViewPosition();
    return pos ? dynamic_cast<IBrowseFormView*>(GetNextView(pos)) : nullptr;
}

// Returns 0 when nothing was opened; the history commands rely on this to decide whether the
// cursor may move.
int CZarnDoc::RunViewRequest(const CViewRequest* request)
{
    if (!request)
        return 0;
    CWaitCursor wait;
    IBrowseShell* shell = GetBrowseShell();
    if (shell && !shell->HostViewForKind(request->m_nKind))
        return 0;
    if (request->m_nKind == CViewRequest::KIND_RECORD_LIST) {
        if (!shell)
            return 0;
        // The list works on a copy, so nothing it writes into the request reaches the history
        // entry.
        CViewRequest shown;
        shown.CopyFrom(*request);
        const BOOL opened = shell->OpenRecordList(shown, FALSE);
        shell->SetQueryText(request->m_strTypedSql);
        return opened;
    }
    if (request->m_nKind == CViewRequest::KIND_TREND) {
        // The chart keeps the entry itself, to refresh its image when it changes.
        CViewRequest* entry = m_history->Holding(request);
        if (!shell || !entry)
            return 0;
        const BOOL opened = shell->OpenTrendRequest(*entry);
        shell->ClearQueryText();
        return opened;
    }
    if (request->m_nKind != CViewRequest::KIND_BROWSE)
        return 0;
    IBrowseFormView* view = GetBrowseFormView();
    if (!view)
        return 0;
    int result = 0;
    switch (request->m_nSourceKind) {
    case CViewRequest::SOURCE_TABLE:
    case CViewRequest::SOURCE_VIEW:
        result = view->OpenBrowseForm(*request, 0);
        break;
    case CViewRequest::SOURCE_STATISTICS:
        result = view->OpenStatisticsForm(*request, 0);
        break;
    case CViewRequest::SOURCE_EVENT:
        result = view->OpenEventForm(*request, 0);
        break;
    // An unknown source kind leaves result at 0, so the cursor stays, though the query text is
    // still cleared below.
    default:
        break;
    }
    if (shell)
        shell->ClearQueryText();
    return result;
}

BOOL CZarnDoc::OpenNewRecordList(CViewRequest& request)
{
    IBrowseShell* shell = GetBrowseShell();
    if (!shell || !shell->HostViewForKind(CViewRequest::KIND_RECORD_LIST))
        return FALSE;
    const BOOL opened = shell->OpenRecordList(request, TRUE);
    shell->ClearQueryText();
    return opened;
}

// 创建交叉统计...: the cross-statistics dialog's statement as a record list.
void CZarnDoc::OnCrossStatistics()
{
    IBrowseShell* shell = GetBrowseShell();
    CString statement;
    // The order matters: the dialog is asked for only with an open database and a shell, and a
    // refusal ends the command.
    if (!IsDatabaseOpen() || !shell || !shell->AskCrossStatistics(this, statement))
        return;
    CViewRequest request;
    request.m_nKind = CViewRequest::KIND_RECORD_LIST;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strBrowseSql = statement;
    request.m_strSql = statement;
    request.m_strExtra = GetSetPath();
    request.m_strProjectPath = GetDatabaseProjectPath();
    OpenNewRecordList(request);
}

void CZarnDoc::OnUpdateCrossStatistics(CCmdUI* cmdUI) { cmdUI->Enable(IsDatabaseOpen()); }

// On entry 0 going back is still possible while the view shows something other than a query,
// because that reopens entry 0.
BOOL CZarnDoc::CanGoToPreviousQuery()
{
    const int cursor = m_history->Cursor();
    if (cursor < 0)
        return FALSE;
    return !(cursor == 0 && IsViewShowingQuery(*this));
}

void CZarnDoc::OnPreviousQuery()
{
    if (!CanGoToPreviousQuery())
        return;
    const int cursor = m_history->Cursor();
    // With the cursor on 3, a view showing its query goes to 2; otherwise entry 3 itself is
    // brought back.
    const int target = IsViewShowingQuery(*this) ? cursor - 1 : cursor;
    if (RunViewRequest(m_history->Entry(target)))
        m_history->SetCursor(target);
}

void CZarnDoc::OnNextQuery()
{
    if (!m_history->HasNext())
        return;
    const int target = m_history->Cursor() + 1;
    if (RunViewRequest(m_history->Entry(target)))
        m_history->SetCursor(target);
}

void CZarnDoc::OnQueryHistoryItem(UINT id)
{
    // Undoes the offset added in OnQueryHistoryDropDown. An id below the first one becomes a
    // negative index, which Entry rejects.
    const int index = int(id - Cmd::kQueryHistoryFirst);
    if (RunViewRequest(m_history->Entry(index)))
        m_history->SetCursor(index);
}

void CZarnDoc::OnUpdateHistoryBack(CCmdUI* cmdUI) { cmdUI->Enable(CanGoToPreviousQuery()); }

void CZarnDoc::OnUpdateHistoryForward(CCmdUI* cmdUI) { cmdUI->Enable(m_history->HasNext()); }

// Fills two parallel arrays, nearest entry first. They are appended to, and entries already in
// indexes count towards the limit, so callers pass them empty.
void CZarnDoc::ListQueryHistoryMenu(UINT button, CUIntArray& indexes, CStringArray& labels) const
{
    const int cursor = m_history->Cursor();
    if (cursor < 0 || (button != Cmd::kHistoryBack && button != Cmd::kHistoryForward))
        return;
    const int step = button == Cmd::kHistoryBack ? -1 : 1;
    const int limit = MaxPopupItems();
    // With six entries, the cursor on 3 and a limit of 2, the back button lists 2 and 1, the
    // forward button 4 and 5.
    for (int i = cursor + step; i >= 0 && i < m_history->Count() && indexes.GetSize() < limit; i += step) {
        indexes.Add(UINT(i));
        labels.Add(HistoryLabel(i, *m_history->Entry(i)));
    }
}

// The drop-down list of a history button: the entries before (behind) the cursor.
void CZarnDoc::OnQueryHistoryDropDown(NMHDR* header, intptr_t* result)
{
    *result = 0;
    const auto* notice = reinterpret_cast<const NMTOOLBAR*>(header);
    CUIntArray indexes;
    CStringArray labels;
    ListQueryHistoryMenu(UINT(notice->iItem), indexes, labels);
    CWnd* bar = CWnd::FromHandle(reinterpret_cast<HWND>(header->hwndFrom));
    CWnd* main = AfxGetMainWnd();
    if (indexes.GetSize() == 0 || !bar || !main)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The command id carries the history index, not the menu position, so the handler needs no
    // copy of this list.
    for (int i = 0; i < indexes.GetSize(); ++i)
        menu.AppendMenu(MF_STRING, Cmd::kQueryHistoryFirst + indexes[i], labels[i]);
    POINT corner{notice->rcButton.left, notice->rcButton.bottom + 1};
    // The button's rectangle is in toolbar coordinates, while TrackPopupMenu expects screen
    // coordinates.
    bar->ClientToScreen(&corner);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, main);
}

void CZarnDoc::ShowCurrentFormUpdateState()
{
    if (IBrowseFormView* view = GetBrowseFormView())
        view->ShowFormUpdateState();
}
