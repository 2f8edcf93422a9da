#include "explorer/ZarnDockWnd.h"

#include "project/DefinitionListView.h"
#include "project/ZarnDoc.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/Static.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <array>

namespace {

constexpr UINT kEditId = 398;
constexpr UINT kGridId = 399;
constexpr UINT kTabId = 400;
constexpr UINT kTreeId = 403;
constexpr UINT kNavTreeId = 425;
constexpr UINT kDbTabsId = 1278;
constexpr UINT kLineId = 0xFFFF;
constexpr UINT kTabBitmap = 248;
constexpr UINT kTabMask = 249;
constexpr int kTabImageCount = 9;
constexpr int kInputListImage = 2;
constexpr int kNavigatorHelp = 630;
constexpr int kInputListHelp = 632;
constexpr int kDesignTreeHelp = 633;
constexpr DWORD kClearedStyles = 0x00020300; // WS_GROUP and the left and top borders
constexpr DWORD kTreeStyles = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;

struct PageSpec {
    const char* text;
    int image;
    bool inputList; // tab 1 "输入列表" belongs to the page
};
const char kInputListTab[] = "输入列表";
const std::array<PageSpec, 9> kPages{{{"属性数据[空]", 0, false},
                                      {"数据表属性", 1, true},
                                      {"关系属性", 4, false},
                                      {"查询属性", 3, false},
                                      {"视图属性", 5, true},
                                      {"一类触发属性", 6, false},
                                      {"二类触发属性", 6, false},
                                      {"事件属性", 7, true},
                                      {"统计属性", 8, false}}};

} // namespace

CZarnDockWnd::CZarnDockWnd() = default;

CZarnDockWnd::~CZarnDockWnd()
{
    m_wndTree.LeaveDocument();
}


BOOL CZarnDockWnd::Create(CWnd* pParentFrame, int width)
{
    m_nWidth = std::max(width, kMinWidth);
    SetBarStyle(CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT);
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                    CRect(0, 0, 0, 0), pParentFrame, kWindowId);
}

BOOL CZarnDockWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~LONG(kClearedStyles);
    return CControlBar::PreCreateWindow(cs);
}

int CZarnDockWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetBarStyle(CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT);
    if (!(m_bBrowse ? EnsureBrowsePanes() : EnsureDesignPanes()))
        return -1;
    SetDockedWidth(m_nWidth);
    MapCommand(Cmd::kFileSave, &CZarnDockWnd::OnFileSave);
    MapCommand(Cmd::kFileSaveAs, &CZarnDockWnd::OnFileSaveAs);
    MapUpdateUI(Cmd::kFileSave, &CZarnDockWnd::OnUpdateFileSave);
    MapUpdateUI(Cmd::kFileSaveAs, &CZarnDockWnd::OnUpdateFileSave);
    MapCommandRange(Cmd::kNewDesignItemFirst, Cmd::kNewDesignItemLast, &CZarnDockWnd::OnNewDesignItem);
    for (UINT id = Cmd::kNewDesignItemFirst; id <= Cmd::kNewDesignItemLast; ++id)
        MapUpdateUI(id, &CZarnDockWnd::OnUpdateNewDesignItem);
    return 0;
}

BOOL CZarnDockWnd::EnsureDesignPanes()
{
    if (m_bDesignPanes || !GetSafeHwnd())
        return m_bDesignPanes;
    m_bDesignPanes = TRUE; // the panes' own creation may ask for them
    m_bDesignPanes = CreateDesignPanes();
    if (m_bDesignPanes && m_bBrowse) // asked for while browsing: hidden, as on entering browse mode
        ShowPanes(FALSE, FALSE);
    return m_bDesignPanes;
}

BOOL CZarnDockWnd::EnsureBrowsePanes()
{
    if (m_bBrowsePanes || !GetSafeHwnd())
        return m_bBrowsePanes;
    m_bBrowsePanes = TRUE; // the panes' own creation may ask for them
    m_bBrowsePanes = CreateBrowsePanes();
    return m_bBrowsePanes;
}

// The navigator, the database tabs and the rule above them; hidden until browsing lays them out.
BOOL CZarnDockWnd::CreateBrowsePanes()
{
    const CRect none(0, 0, 0, 0);
    if (!m_wndNavTree.Create(kTreeStyles, none, this, kNavTreeId))
        return FALSE;
    m_wndNavTree.SetDockWnd(this);
    if (!m_wndDbTabs.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, this, kDbTabsId))
        return FALSE;
    m_wndDbTabs.SetDockWnd(this);
    return m_wndCaption.Create(nullptr, WS_CHILD, none, this, kLineId);
}

// The page tabs, the property grid, the input list and the design tree.
BOOL CZarnDockWnd::CreateDesignPanes()
{
    m_tabImages.Create(16, 16, ILC_COLOR4 | ILC_MASK, kTabImageCount, 0);
    CBitmap images;
    CBitmap mask;
    if (images.LoadBitmap(kTabBitmap) && mask.LoadBitmap(kTabMask))
        m_tabImages.Add(&images, &mask);
    const CRect none(0, 0, 0, 0);
    if (!m_wndEdit.CreatePane(this, kEditId))
        return FALSE;
    if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER, none, this, kTabId))
        return FALSE;
    m_wndTab.SetImageList(&m_tabImages);
    m_wndTab.InsertItem(0, CString::FromUtf8(kPages[0].text), kPages[0].image);
    if (!m_wndSeparator.Create(nullptr, WS_CHILD | WS_VISIBLE, none, this, kLineId))
        return FALSE;
    if (!m_wndTree.Create(kTreeStyles, none, this, kTreeId))
        return FALSE;
    m_wndTree.SetDockWnd(this);
    m_wndTree.Initialize(nullptr);
    if (!m_pPropertyPane->CreatePane(this, kGridId))
        return FALSE;
    m_wndEdit.SetPropertyPane(m_pPropertyPane);
    return TRUE;
}

void CZarnDockWnd::SetPropertyPane(IPropertyPane* pane)
{
    IPropertyPane* next = pane ? pane : &m_blankPane;
    if (next == m_pPropertyPane)
        return;
    if (CWnd* old = PropertyWindow())
        old->ShowWindow(SW_HIDE);
    m_pPropertyPane = next;
    m_wndEdit.SetPropertyPane(next);
    if (m_bDesignPanes && !PropertyWindow())
        m_pPropertyPane->CreatePane(this, kGridId);
    if (GetSafeHwnd())
        RecalcLayout(TRUE);
}

CWnd* CZarnDockWnd::PropertyWindow() const
{
    CWnd* wnd = m_pPropertyPane->PaneWindow();
    return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

void CZarnDockWnd::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

int CZarnDockWnd::ShowPropertyPage(int page)
{
    SelectPage(page);
    return 1;
}

// In browse mode the navigator lists the document's project again.
void CZarnDockWnd::RefreshDesignTree(CZarnDoc* doc)
{
    if (doc && doc == GetCurrentDocument())
        ShowDocument(doc);
}

BOOL CZarnDockWnd::ShowsInNavigator(const CZarnDoc* doc) const
{
    return m_bBrowse && doc && doc == GetCurrentDocument() && m_wndNavTree.GetSafeHwnd();
}

BOOL CZarnDockWnd::SerializeNavigatorState(CZarnDoc* doc, CArchive& ar)
{
    if (!ShowsInNavigator(doc))
        return FALSE;
    m_wndNavTree.SerializeExpandedItems(ar);
    return TRUE;
}

void CZarnDockWnd::ShowOpenedProject(CZarnDoc* doc)
{
    if (!ShowsInNavigator(doc))
        return;
    m_wndNavTree.RestoreExpandedItems();
    m_wndDbTabs.SelectTabByPath(doc->GetProjectPath(), FALSE);
}

void CZarnDockWnd::SetDatabaseList(const CString& setPath, const CStringArray& paths, const CString& current)
{
    // The document opens the set's project itself: the strip only shows it.
    GetDbTabStrip().SetDatabaseList(setPath, paths, current, FALSE);
}

CSize CZarnDockWnd::CalcFixedLayout(BOOL, BOOL) const { return CSize(m_nWidth, m_nOfferedHeight); }

void CZarnDockWnd::SetBrowseMode(BOOL browse)
{
    if (browse == m_bBrowse)
        return;
    if (!GetSafeHwnd()) {
        m_bBrowse = browse;
        return;
    }
    ShowPanes(FALSE, m_bBrowse);
    m_bBrowse = browse;
    if (browse)
        EnsureBrowsePanes();
    else
        EnsureDesignPanes();
    RecalcLayout(TRUE);
}

void CZarnDockWnd::ShowPanes(BOOL show, BOOL browsePanes)
{
    const int cmd = show ? SW_SHOW : SW_HIDE;
    if (browsePanes) {
        if (!m_bBrowsePanes && (!show || !EnsureBrowsePanes()))
            return;
        m_wndCaption.ShowWindow(cmd);
        m_wndNavTree.ShowWindow(cmd);
        if (!show || m_wndDbTabs.GetRowCount() > 0)
            m_wndDbTabs.ShowWindow(cmd);
        return;
    }
    if (!m_bDesignPanes && (!show || !EnsureDesignPanes()))
        return;
    CWnd* grid = PropertyWindow();
    if (show) {
        if (grid && m_nGridShow == SWP_SHOWWINDOW)
            grid->ShowWindow(SW_SHOW);
        if (m_nEditShow == SWP_SHOWWINDOW)
            m_wndEdit.ShowWindow(SW_SHOW);
    } else {
        if (grid)
            grid->ShowWindow(SW_HIDE);
        m_wndEdit.ShowWindow(SW_HIDE);
    }
    m_wndTab.ShowWindow(cmd);
    m_wndSeparator.ShowWindow(cmd);
    m_wndTree.ShowWindow(cmd);
}

CZarnDoc* CZarnDockWnd::GetCurrentDocument() const
{
    return m_pCurrentView ? dynamic_cast<CZarnDoc*>(m_pCurrentView->GetDocument()) : nullptr;
}

void CZarnDockWnd::ShowDocument(CZarnDoc* doc)
{
    if (!doc)
        return;
    if (m_bBrowse) {
        m_wndNavTree.FillFromDocument(doc, FALSE);
        return;
    }
    // The property page showed an item of the project left: edits there
    // would reach no file shown.
    if (doc != m_wndTree.GetShownDocument())
        ShowEmptyPage();
    m_wndTree.LeaveDocument();
    m_wndTree.ClearItems();
    m_wndTree.FillFromDocument(doc);
}

// The tree let the closed project go; the property page goes with it, and
// the window of another project still open takes the panes.
void CZarnDockWnd::ForgetClosedDocument(const CZarnDoc* closed)
{
    ShowEmptyPage();
    // The closed project's windows were detached as they went; a view still
    // current is left as it is.
    if (m_pCurrentView)
        return;
    if (CView* view = OtherProjectView(closed))
        AttachView(view);
}

// The active document window's view, or else any view of another project
// open: the closed project's window may still count as the active one.
CView* CZarnDockWnd::OtherProjectView(const CZarnDoc* closed) const
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetParentFrame());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (CView* view = child ? child->GetActiveView() : nullptr; view && view->GetDocument() != closed)
        return view;
    CDocTemplate* kind = closed ? closed->GetDocTemplate() : nullptr;
    for (POSITION at = kind ? kind->GetFirstDocPosition() : nullptr; at;) {
        CDocument* doc = kind->GetNextDoc(at);
        if (doc == closed)
            continue;
        for (POSITION v = doc->GetFirstViewPosition(); v;)
            if (CView* view = doc->GetNextView(v); view && view->GetSafeHwnd())
                return view;
    }
    return nullptr;
}

void CZarnDockWnd::ClearTrees()
{
    if (m_bBrowse)
        m_wndNavTree.RebuildRoots();
    else
        m_wndTree.ClearItems();
}

// The leaving document keeps its current form (and the tree's marks).
void CZarnDockWnd::StoreLeavingDocument(CZarnDoc* doc)
{
    if (doc && doc->IsProjectOpen()) {
        CommitListDefinitions(doc);
        doc->CommitCurrentForm(FALSE);
    }
}

CView* CZarnDockWnd::AttachView(CView* view)
{
    CView* previous = m_pCurrentView;
    CZarnDoc* previousDoc = GetCurrentDocument();
    if (m_bBrowse) {
        m_pCurrentView = view;
        auto* doc = view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
        if (doc && (!m_wndNavTree.IsInitialised() || !doc->HasOpenProjectDatabase()))
            ShowDocument(doc);
        return previous;
    }
    if (view == m_pCurrentView)
        return previous;
    m_pCurrentView = view;
    auto* doc = view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
    // A view detached in between leaves no previous document: the tree's own
    // document tells whether this one is shown already.
    CZarnDoc* shown = previousDoc ? previousDoc : m_wndTree.GetShownDocument();
    if (doc && doc != shown) {
        StoreLeavingDocument(previousDoc);
        m_wndTree.LeaveDocument();
        ShowDocument(doc);
    }
    return previous;
}

void CZarnDockWnd::DetachView()
{
    if (!m_bBrowse)
        StoreLeavingDocument(GetCurrentDocument());
    m_pCurrentView = nullptr;
}

void CZarnDockWnd::FitPageTabs()
{
    // The tab control's frame and the window's right border beside the last tab.
    constexpr int kSpareBesideTabs = 16;
    if (!m_wndTab.GetSafeHwnd() || m_nPageKind != kPageEmpty)
        return;
    // Every change lays the shown tab row out again, so the input-list tab goes
    // in once for all the pages that have it, and the first tab keeps its image:
    // a tab is as wide for any of the strip's images.
    int widest = 0;
    const auto measure = [this, &widest](const PageSpec& page) {
        m_wndTab.SetItemText(0, CString::FromUtf8(page.text));
        CRect last(0, 0, 0, 0);
        m_wndTab.GetItemRect(m_wndTab.GetItemCount() - 1, &last);
        widest = std::max(widest, int(last.right));
    };
    m_wndTab.InsertItem(1, CString::FromUtf8(kInputListTab), kInputListImage);
    for (const PageSpec& page : kPages)
        if (page.inputList)
            measure(page);
    m_wndTab.DeleteItem(1);
    // Backwards, so that the empty page's text, the one shown, is set last.
    for (auto page = kPages.rbegin(); page != kPages.rend(); ++page)
        if (!page->inputList)
            measure(*page);
    if (widest + kSpareBesideTabs > m_nWidth) {
        m_nWidth = widest + kSpareBesideTabs;
        SetDockedWidth(m_nWidth);
    }
}

void CZarnDockWnd::SelectPage(int kind)
{
    if (kind != m_nPageKind)
        ShowPage(kind);
}

void CZarnDockWnd::ShowEmptyPage()
{
    if (m_bDesignPanes)
        ShowPage(kPageEmpty);
}

void CZarnDockWnd::ShowPage(int kind)
{
    if (!EnsureDesignPanes())
        return;
    const bool known = kind >= kPageEmpty && kind <= kPageStatistics;
    const PageSpec* page = known ? &kPages[size_t(kind - 1)] : nullptr;
    if (page && !page->inputList) {
        if (m_wndTab.GetItemCount() > 1 && m_wndTab.GetCurSel() != 0) {
            m_wndTab.SetCurSel(0);
            ShowSelectedPage(FALSE);
        }
        while (m_wndTab.GetItemCount() > 1)
            m_wndTab.DeleteItem(m_wndTab.GetItemCount() - 1);
    }
    if (page) {
        m_wndTab.SetItemText(0, CString::FromUtf8(page->text));
        m_wndTab.SetItemImage(0, page->image);
        if (page->inputList && m_wndTab.GetItemCount() == 1)
            m_wndTab.InsertItem(1, CString::FromUtf8(kInputListTab), kInputListImage);
    }
    // What the grid showed belongs to the page that goes: the next page's
    // owner fills it.
    m_pPropertyPane->Clear();
    m_wndEdit.ForgetOwner();
    m_nPageKind = kind;
}

void CZarnDockWnd::ShowSelectedPage(BOOL focus)
{
    if (!m_bDesignPanes)
        return;
    CWnd* grid = PropertyWindow();
    switch (m_wndTab.GetCurSel()) {
    case 0:
        if (grid) {
            grid->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            m_pPropertyPane->UpdateScrollBar();
            m_pPropertyPane->PlaceChoiceButton();
        }
        m_wndEdit.ShowWindow(SW_HIDE);
        if (focus && grid)
            grid->SetFocus();
        m_nGridShow = SWP_SHOWWINDOW;
        m_nEditShow = SWP_HIDEWINDOW;
        break;
    case 1:
        m_wndEdit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        if (grid)
            grid->ShowWindow(SW_HIDE);
        m_wndEdit.SetFocus();
        m_nEditShow = SWP_SHOWWINDOW;
        m_nGridShow = SWP_HIDEWINDOW;
        break;
    default: break;
    }
}

void CZarnDockWnd::CommitPendingEdits()
{
    if (!m_bDesignPanes)
        return; // nothing was ever edited
    m_wndEdit.SaveThroughOwner();
    m_pPropertyPane->CommitEdit();
}

CWnd* CZarnDockWnd::GetFocusedPane()
{
    CWnd* focus = CWnd::GetFocus();
    if (!focus)
        return nullptr;
    if (m_bBrowse)
        return focus == &m_wndNavTree ? &m_wndNavTree : nullptr;
    if (CWnd* grid = PropertyWindow(); grid && focus == grid)
        return grid;
    if (focus == &m_wndEdit)
        return &m_wndEdit;
    if (m_pPropertyPane->IsOwnEditor(focus))
        return focus;
    if (focus == &m_wndTree)
        return &m_wndTree;
    return nullptr;
}

BOOL CZarnDockWnd::IsDesignPane(const CWnd* wnd) const
{
    return wnd && (wnd == &m_wndEdit || wnd == m_pPropertyPane->PaneWindow() || wnd == &m_wndTree);
}

BOOL CZarnDockWnd::GetHelpTopic(int* id)
{
    CWnd* focus = CWnd::GetFocus();
    if (!focus || !id)
        return FALSE;
    if (m_bBrowse) {
        if (focus != &m_wndNavTree)
            return FALSE;
        *id = kNavigatorHelp;
        return TRUE;
    }
    if (focus == &m_wndEdit) {
        *id = kInputListHelp;
        return TRUE;
    }
    if (focus == &m_wndTree) {
        *id = kDesignTreeHelp;
        return TRUE;
    }
    if (focus == m_pPropertyPane->PaneWindow() || m_pPropertyPane->IsOwnEditor(focus))
        return m_pPropertyPane->GetHelpTopic(id);
    return FALSE;
}

void CZarnDockWnd::UpdateTreeTips()
{
    if (m_bBrowse)
        m_wndNavTree.UpdateTreeTip();
}

BOOL CZarnDockWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == kTabId && hdr->code == TCN_SELCHANGE) {
        ShowSelectedPage(TRUE);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CControlBar::OnNotify(wParam, lParam, pResult);
}

void CZarnDockWnd::OnFileSave()
{
    if (CZarnDoc* doc = GetCurrentDocument()) {
        CommitPendingEdits();
        doc->OnCmdMsg(Cmd::kFileSave, CN_COMMAND, nullptr, nullptr);
    }
}

void CZarnDockWnd::OnFileSaveAs()
{
    if (CZarnDoc* doc = GetCurrentDocument()) {
        CommitPendingEdits();
        doc->OnCmdMsg(Cmd::kFileSaveAs, CN_COMMAND, nullptr, nullptr);
    }
}

void CZarnDockWnd::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(GetCurrentDocument() != nullptr); }

// The main menu's 新建数据表... to 新建事件...: the design tree's 新建 on that category.
void CZarnDockWnd::OnNewDesignItem(UINT nID)
{
    if (m_bDesignPanes)
        m_wndTree.NewItemInCategory(int(nID - Cmd::kNewDesignItemFirst));
}

void CZarnDockWnd::OnUpdateNewDesignItem(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bDesignPanes && m_wndTree.CanMakeItemInCategory(int(pCmdUI->m_nID - Cmd::kNewDesignItemFirst)));
}

void CZarnDockWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, shadow);
    dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), shadow);
    dc.FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, shadow);
    dc.FillSolidRect(rc.left + 1, rc.top + 1, rc.Width() - 1, 1, light);
    dc.FillSolidRect(rc.left + 1, rc.top + 1, 1, rc.Height() - 1, light);
    dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, light);
    dc.FillSolidRect(rc.right - 4, rc.top + 1, 1, rc.Height() - 3, light);
    if (m_bBrowse && m_wndNavTree.IsWindowVisible()) {
        CRect frame = WindowRectOf(m_wndNavTree);
        ScreenToClient(&frame);
        frame.left -= 4;
        frame.top -= 4;
        frame.right += 3;
        frame.bottom += 3;
        dc.Draw3dRect(&frame, light, shadow);
    }
}

CRect CZarnDockWnd::WindowRectOf(CWnd& wnd) const
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}
