// The design item shown as forms: committing it into the design model,
// opening, switching and deleting items, and the title that names it.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "grid/FormHostView.h"
#include "grid/TableForm.h"
#include "platform/core/StringTable.h"
#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"
#include "units/UndoReplaying.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr UINT IDS_TITLE_ARROW = 411; // "-->"
constexpr DWORD KIND_VIEWS = 0x1000;
constexpr DWORD KIND_STATISTICS = 0x2000;
constexpr DWORD KIND_LINE_CHART = 0x2110;
constexpr DWORD KIND_BAR_CHART = 0x2210;
constexpr int FORM_KIND_AUTO_LIST = 33;
// The design tree has no icon for an item it does not show.
constexpr WORD NO_ICON = 0xFFFF;

// The form view showing the document, when its first view is one.
CView* FirstFormView(const CDocument& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    CView* view = pos ? doc.GetNextView(pos) : nullptr;
    return dynamic_cast<IFormHostView*>(view) ? view : nullptr;
}

} // namespace

CDesignCategory* CZarnDoc::CategoryOfKind(DWORD kind)
{
    return const_cast<CDesignCategory*>(std::as_const(*this).CategoryOfKind(kind));
}

const CDesignCategory* CZarnDoc::CategoryOfKind(DWORD kind) const
{
    switch (kind & KIND_MASK) {
    case 0x0000:
        return &m_tables;
    case 0x1000:
        return &m_views;
    case 0x2000:
        return &m_statistics;
    case 0x3000:
        return &m_events;
    default:
        return nullptr;
    }
}

int CZarnDoc::FindItemIndex(const CString& name, DWORD kind) const
{
    const CDesignCategory* category = CategoryOfKind(kind);
    return category ? category->Find(name) : -1;
}

int CZarnDoc::CommitCurrentForm(int removeEmpty)
{
    // What an open pane holds belongs to the unit before the forms are stored.
    m_formList.InputPanels().ApplyOpenPane();
    CDesignCategory* category = m_bNoProject ? nullptr : CategoryOfKind(m_nItemKind);
    if (!category)
        return 0;
    const int index = category->Find(m_strCurrentItem);
    if (m_formList.IsEmpty() && removeEmpty) {
        if (index >= 0)
            category->RemoveAt(index);
        return 0;
    }
    if (m_strCurrentItem.IsEmpty())
        return 0;
    m_formList.SetFileRole(2);
    DWORD size = 0;
    void* blob = BuildFormBlob(&size);
    // A blob that could not be built must not replace the last committed one.
    if (!blob && !m_formList.IsEmpty())
        return 0;
    if (index >= 0) {
        std::free(category->m_blobs[index]);
        category->m_blobs[index] = blob;
        category->m_sizes[index] = size;
        return 1;
    }
    // A new item keeps the picture the design tree gave it.
    const int image = m_pDesignTree->GetItemImage(m_strCurrentItem, m_nItemKind);
    category->Add(m_strCurrentItem, blob, size, m_nItemKind, CString(), CString(), image < 0 ? NO_ICON : WORD(image));
    std::free(blob);
    return 1;
}

int CZarnDoc::OpenItemByName(const CString& name, DWORD kind)
{
    if (name == m_strCurrentItem && (kind & KIND_MASK) == (m_nItemKind & KIND_MASK))
        return 0;
    const CDesignCategory* category = CategoryOfKind(kind);
    const int index = category ? category->Find(name) : -1;
    if (index < 0)
        return 0;
    const DWORD nibble = kind & KIND_MASK;
    const int dropDead = nibble == KIND_VIEWS || nibble == KIND_STATISTICS;
    const int loaded = LoadFormFromBlob(category->m_blobs[index], category->m_sizes[index], dropDead, 0);
    if (loaded) {
        m_strCurrentItem = name;
        m_nItemKind = kind;
    }
    SetInputPanelModeForForms(*this);
    UpdateItemTitle(m_strCurrentItem, 0);
    return loaded;
}

void CZarnDoc::SwitchCurrentItem(const CString& name, DWORD kind, int keepLog)
{
    CView* view = FirstFormView(*this);
    if (!view)
        return;
    BeginWaitCursor();
    if (!keepLog)
        ExchangeUndoLog(m_strCurrentItem, m_nItemKind, TRUE, FALSE);
    CommitCurrentForm(0);
    ResetCurrentItem();
    m_nItemKind = kind;
    // No selection frame is erased any more: the new item starts its own.
    CTableForm::s_nUpdateCounter = 0;
    ::DestroyCaret();
    if (view->GetSafeHwnd())
        view->RedrawWindow();
    m_formList.SetFileRole(2);
    m_strCurrentItem = name;
    UpdateItemTitle(m_strCurrentItem, 0);
    // A replayed deletion brings the item's parked log back.
    ExchangeUndoLog(name, kind, FALSE, !g_bUndoReplaying);
    SetInputPanelModeForForms(*this);
    EndWaitCursor();
}

BOOL CZarnDoc::DeleteDesignItem(const CString& name, DWORD kind, WORD icon)
{
    const BOOL current = m_nItemKind != KIND_NONE && (m_nItemKind & KIND_MASK) == (kind & KIND_MASK)
        && name == m_strCurrentItem;
    CView* view = FirstFormView(*this);
    if (current) {
        CommitCurrentForm(0);
        if (view)
            ExchangeUndoLog(name, kind, TRUE, FALSE);
    }
    const int index = FindItemIndex(name, kind);
    RecordDesignItemDeletion(name, kind, index, icon, m_pDesignTree->GetItemMark(name, kind));
    if (index >= 0)
        CategoryOfKind(kind)->RemoveAt(index);
    if (current)
        ResetCurrentItem();
    // The property grid shows nothing of the item that went.
    if (current)
        ShowItemPropertyPage();
    MarkModified(TRUE);
    if (!m_strTitle.IsEmpty())
        UpdateItemTitle(m_strCurrentItem, 0);
    if (current && view && view->GetSafeHwnd())
        view->Invalidate();
    return TRUE;
}

void CZarnDoc::ResetCurrentItem()
{
    m_formList.RemoveAll();
    m_pActiveForm = nullptr;
    m_strCurrentItem.Empty();
    m_nItemKind = KIND_NONE;
}

// A table or frame document, new or opened, binds its units in place; a
// project's table item defines its fields.
void SetInputPanelModeForForms(CZarnDoc& doc)
{
    constexpr int kUnitBindingPane = 1, kFieldDefinitionPane = 2;
    const DWORD kind = doc.GetItemKindFlags();
    int mode = 0;
    if (doc.HasNoProject())
        mode = kUnitBindingPane;
    else if (kind != CZarnDoc::KIND_NONE && (kind & CZarnDoc::KIND_MASK) == 0)
        mode = kFieldDefinitionPane;
    doc.GetFormList().InputPanels().SetMode(mode);
}

BOOL CZarnDoc::HasFormContent() const { return m_bNoProject || m_nItemKind != KIND_NONE; }

BOOL CZarnDoc::IsChartStatItem() const
{
    return !m_bNoProject && (m_nItemKind == KIND_LINE_CHART || m_nItemKind == KIND_BAR_CHART);
}

BOOL CZarnDoc::IsStatListItem() const
{
    if ((m_nItemKind & KIND_MASK) != KIND_STATISTICS || m_formList.IsEmpty())
        return FALSE;
    const CTableForm* last = m_formList.GetFormAt(m_formList.GetCount() - 1);
    return last && last->GetKind() == FORM_KIND_AUTO_LIST;
}

BOOL CZarnDoc::IsFormEditable() const
{
    if (m_bNoProject)
        return TRUE;
    return m_nItemKind != KIND_NONE && m_nItemKind != KIND_LINE_CHART && m_nItemKind != KIND_BAR_CHART
        && !m_formList.FindFlaggedForm() && !IsStatListItem();
}

// The mark shows in the document window's title too.
void CZarnDoc::MarkModified(BOOL set)
{
    if (set && !m_bModified) {
        m_bModified = TRUE;
        if (!m_strTitle.IsEmpty())
            SetTitle(m_strTitle + "*");
    } else if (!set && m_bModified) {
        m_bModified = FALSE;
        if (m_strTitle.Right(1) == "*")
            SetTitle(m_strTitle.Left(m_strTitle.GetLength() - 1));
    }
}

void CZarnDoc::UpdateItemTitle(const CString& itemName, int)
{
    const CString arrow = LoadStringById(IDS_TITLE_ARROW);
    const int at = m_strTitle.Find(arrow);
    CString title = at < 0 ? m_strTitle + arrow : m_strTitle.Left(at + arrow.GetLength());
    title += itemName;
    if (m_bModified)
        title += "*";
    SetTitle(title);
}
