// The names and tips of the project's trend charts, record lists and saved
// queries (with their icons), for the navigator and the dialogs.
#include "project/ZarnDoc.h"

#include "project/BrowseFormView.h"
#include "project/IBrowseShell.h"
#include "project/IProjectDialogs.h"
#include "platform/ui/CmdUI.h"

namespace {

// Keeps three lists of the document, each as parallel arrays: an entry's name, its tip and, for
// saved queries, its icon share one index, so additions and removals touch the whole set together.
// The name is the key, found by a linear search. The delete commands share one path: the dialog
// reports which names went, each is taken out of its list, and for trends and saved queries the
// screen lets go of one that was being shown.
constexpr WORD kDefaultQueryIcon = 38;
constexpr int kDeleteTrendKind = 0x9000;
constexpr int kDeleteRecordListKind = 0xA000;
constexpr int kDeleteSavedQueryKind = 0xB000;

int FindName(const CStringArray& names, const CString& name)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i] == name)
            return i;
    return -1;
}

void AddNamed(CStringArray& names, CStringArray& tips, const CString& name, const CString& tip)
{
    if (name.IsEmpty())
        return;
    // A known name keeps its place and only its tip changes, which keeps names unique as long as
    // they are added here. With names A, B, adding B again finds position 1 and overwrites
    // tips[1]; adding C finds -1 and appends to both arrays.
    const int at = FindName(names, name);
    if (at >= 0) {
        tips[at] = tip;
        return;
    }
    names.Add(name);
    tips.Add(tip);
}

// A shown saved query or trend chart whose record went is let go of; a
// record list keeps its records on the screen.
void DeleteSavedObjects(CZarnDoc& doc, int kind)
{
    IProjectDialogs* dialogs = GetProjectDialogs();
    if (!dialogs)
        return;
    CStringArray deleted;
    dialogs->DeleteSavedObjects(&doc, kind, deleted);
    BOOL showsDeleted = FALSE;
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    // Stays empty when there is no shell or another kind is being deleted. The test for an empty
    // name in the loop therefore also guards the call through shell.
    const CString shownTrend = shell && kind == kDeleteTrendKind ? shell->GetShownTrendName() : CString();
    for (int i = 0; i < deleted.GetSize(); ++i) {
        switch (kind) {
        case kDeleteTrendKind:
            doc.RemoveTrendName(deleted[i]);
            if (!shownTrend.IsEmpty() && deleted[i] == shownTrend)
                shell->ResetShownTrend();
            break;
        case kDeleteRecordListKind: doc.RemoveRecordListName(deleted[i]); break;
        default:
            doc.RemoveSavedQueryName(deleted[i]);
            // Only remembered here: the form is closed once, after the loop, when every deleted
            // name has left the list.
            showsDeleted = showsDeleted || deleted[i] == doc.GetCurrentQueryName();
            break;
        }
    }
    if (!showsDeleted)
        return;
    if (IBrowseFormView* view = doc.GetBrowseFormView())
        view->CloseBrowseForm();
}

} // namespace

void CZarnDoc::SetTrendNameList(const CStringArray& names, const CStringArray& tips)
{
    // Names and tips must come in equal lengths, because later lookups use a position found in the
    // names to index the tips. The same holds for the other two lists, icons included.
    m_trendNames.Copy(names);
    m_trendTips.Copy(tips);
}

void CZarnDoc::SetRecordListNameList(const CStringArray& names, const CStringArray& tips)
{
    m_recordListNames.Copy(names);
    m_recordListTips.Copy(tips);
}

void CZarnDoc::SetSavedQueryList(const CStringArray& names, const CStringArray& tips, const CWordArray& icons)
{
    m_savedQueryNames.Copy(names);
    m_savedQueryTips.Copy(tips);
    m_savedQueryIcons.Copy(icons);
}

void CZarnDoc::AddTrendName(const CString& name, const CString& tip) { AddNamed(m_trendNames, m_trendTips, name, tip); }

void CZarnDoc::AddRecordListName(const CString& name, const CString& tip)
{
    AddNamed(m_recordListNames, m_recordListTips, name, tip);
}

void CZarnDoc::AddSavedQueryName(const CString& name, const CString& tip, WORD icon)
{
    if (name.IsEmpty())
        return;
    const int at = FindName(m_savedQueryNames, name);
    if (at >= 0) {
        m_savedQueryTips[at] = tip;
        m_savedQueryIcons[at] = icon;
        return;
    }
    m_savedQueryNames.Add(name);
    m_savedQueryTips.Add(tip);
    m_savedQueryIcons.Add(icon);
}

void CZarnDoc::RemoveTrendName(const CString& name)
{
    // An empty name is treated like an unknown one, and the removal does nothing.
    const int at = name.IsEmpty() ? -1 : FindName(m_trendNames, name);
    if (at < 0)
        return;
    m_trendNames.RemoveAt(at);
    m_trendTips.RemoveAt(at);
}

void CZarnDoc::RemoveRecordListName(const CString& name)
{
    const int at = name.IsEmpty() ? -1 : FindName(m_recordListNames, name);
    if (at < 0)
        return;
    m_recordListNames.RemoveAt(at);
    m_recordListTips.RemoveAt(at);
}

void CZarnDoc::RemoveSavedQueryName(const CString& name)
{
    const int at = name.IsEmpty() ? -1 : FindName(m_savedQueryNames, name);
    if (at < 0)
        return;
    // All three arrays lose the same index; skipping one would shift every later query onto its
    // neighbour's tip or icon.
    m_savedQueryNames.RemoveAt(at);
    m_savedQueryTips.RemoveAt(at);
    m_savedQueryIcons.RemoveAt(at);
}

CString CZarnDoc::GetSavedQueryTip(const CString& name) const
{
    const int at = name.IsEmpty() ? -1 : FindName(m_savedQueryNames, name);
    return at < 0 ? CString() : m_savedQueryTips[at];
}

WORD CZarnDoc::GetSavedQueryIcon(const CString& name) const
{
    const int at = name.IsEmpty() ? -1 : FindName(m_savedQueryNames, name);
    // An unknown or empty name gets the default icon, just as its tip comes back empty.
    return at < 0 ? kDefaultQueryIcon : m_savedQueryIcons[at];
}

// ---- the delete commands

// 删除走势图..., 删除记录列表... and 删除保存的查询...: dialog 365, then the
// names leave the document's lists and a view showing one lets it go.
void CZarnDoc::OnDeleteTrend() { DeleteSavedObjects(*this, kDeleteTrendKind); }
void CZarnDoc::OnDeleteRecordList() { DeleteSavedObjects(*this, kDeleteRecordListKind); }
void CZarnDoc::OnDeleteSavedQuery() { DeleteSavedObjects(*this, kDeleteSavedQueryKind); }

void CZarnDoc::OnUpdateDeleteSaved(CCmdUI* cmdUI) { cmdUI->Enable(!GetProjectPath().IsEmpty()); }
