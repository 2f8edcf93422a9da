/*
 * Builds the main window around the MDI client and joins its bars, popups and project window to
 * the application, the documents and the views. OnCreate makes the parts in a fixed order and
 * registers callbacks that OnDestroy takes back; OnClose first settles unsaved work, then saves
 * settings and layout, and only then lets the base class close. The browse bar and the popups are
 * made when first needed, so much of the code tests for a window before using it. Commands pass
 * through OnCmdMsg, which can offer them to hosted views, the frame and the project window.
 */
#include "app/MainFrame.h"

#include "app/SimpleInputList.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "grid/FormPopups.h"
#include "platform/core/AppPaths.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/View.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

namespace {

// The order matters: pane 0 carries the prompt, and pane 2 is the one that CreateStatusBar and
// ResetStatusBar fill with four blanks.
const UINT kIndicators[] = {
    ID_SEPARATOR,          ResId::kIndicatorPane1, ResId::kIndicatorUpdate,
    ResId::kIndicatorCaps, ResId::kIndicatorNum,   ResId::kIndicatorScroll,
};

const char kFourBlanks[] = "    ";

// The browse buttons' widths, their texts under the images.
constexpr int kMinButtonWidth = 50;
constexpr int kMaxButtonWidth = 150;

struct BrowseSlot {
    UINT id;
    UINT style;
    int image;
    const char* text; // UTF-8
};

// The index is the slot number that BrowseSlotName and m_toolbarStates go by, so moving an entry
// changes which button a stored state hides. Separators have id 0, and their text is never put on
// a button.
const BrowseSlot kBrowseSlots[CMainFrame::kBrowseSlotCount] = {
    {32979, TBBS_DROPDOWN, 0, "后退"}, {32980, TBBS_DROPDOWN, 1, "前进"},  {32970, 0, 3, "刷新"},
    {32956, 0, 15, "删除"},            {0, TBBS_SEPARATOR, 12, "----"},    {32953, 0, 18, "至首部"},
    {32952, 0, 17, "前一个"},          {32951, 0, 16, "后一个"},           {32954, 0, 19, "至尾部"},
    {0, TBBS_SEPARATOR, 12, "----"},   {32949, 0, 5, "查询"},              {57608, 0, 7, "打印"},
    {57609, 0, 22, "预览"},            {32993, 0, 21, "浏览"},             {0, TBBS_SEPARATOR, 12, "----"},
    {32988, 0, 23, "向导"},
};

// The respond button's texts in the order they are compared, with the status-bar prompt and tool tip of each.
struct RespondHelp {
    UINT textId;
    const char* prompt; // UTF-8
    const char* toolTip;
};

const RespondHelp kRespondHelp[] = {
    {499, "提交添加记录", "提交添加"},
    {500, "提交对记录的更改(即保存对当前记录的更改到数据库)", "提交更改"},
    {502, "删除记录", "删除记录"},
    {511, "重新统计", "重新统计"},
    {516, "数据浏览", "数据浏览"},
    {727, "删除满足条件的记录", "删除满足条件的记录"},
    {728, "更改满足条件的记录", "更改满足条件的记录"},
};

const char kSettings[] = "Settings";
const char kWindowPos[] = "WindowPos";
const char kToolBarShown[] = "ToolBar";
// Flags, show command, minimized point, maximized point, normal rectangle as left, top, right and
// bottom, and last the ruler choice. LoadWindowPlacement and SaveWindowPlacement both depend on
// this order.
const char kWindowPosFormat[] = "%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i";

} // namespace

CString CMainFrame::BrowseSlotName(int slot)
{
    return slot >= 0 && slot < kBrowseSlotCount ? CString::FromUtf8(kBrowseSlots[slot].text) : CString();
}

CMainFrame::CMainFrame()
{
    ForgetProjectWindowBeforePreview();
    MapCommand(Cmd::kTableTools, &CMainFrame::OnTableTools);
    MapUpdateUI(Cmd::kTableTools, &CMainFrame::OnUpdateTableTools);
    MapCommand(Cmd::kMainToolBarCmd, &CMainFrame::OnMainTools);
    MapUpdateUI(Cmd::kMainToolBarCmd, &CMainFrame::OnUpdateMainTools);
    MapCommand(Cmd::kStatusBarCmd, &CMainFrame::OnStatusBarShown);
    MapUpdateUI(Cmd::kStatusBarCmd, &CMainFrame::OnUpdateStatusBarShown);
    MapNotify(CBN_SELENDOK, ResId::kFontNameBox, &CMainFrame::OnFontNameChosen);
    MapNotify(CBN_CLOSEUP, ResId::kFontNameBox, &CMainFrame::OnFontNameClosed);
    MapNotify(CBN_SELENDOK, ResId::kFontSizeBox, &CMainFrame::OnFontSizeChosen);
    MapNotify(CBN_SELENDOK, ResId::kFontWidthBox, &CMainFrame::OnFontWidthChosen);
    // The range takes in every control id from the style box to the width box, so no other control
    // may be numbered between them.
    MapNotifyRange(CBN_SELENDOK, ResId::kLineStyleBox, ResId::kLineWidthBox, &CMainFrame::OnLineBoxChosen);
    MapNotifyRange(CBN_CLOSEUP, ResId::kLineStyleBox, ResId::kLineWidthBox, &CMainFrame::OnLineBoxClosed);
    MapCommand(IDOK, &CMainFrame::OnEnter);
    MapCommand(Cmd::kToolBar, &CMainFrame::OnToolBar);
    MapUpdateUI(Cmd::kToolBar, &CMainFrame::OnUpdateToolBar);
    MapCommand(Cmd::kBrowseView, &CMainFrame::OnBrowseView);
    MapUpdateUI(Cmd::kBrowseView, &CMainFrame::OnUpdateBrowseView);
    MapCommand(Cmd::kContextHelp, &CMainFrame::OnContextHelp);
    MapCommand(Cmd::kHelpButton, &CMainFrame::OnContextHelp);
    MapCommand(Cmd::kHelpIndex, &CMainFrame::OnHelpIndex);
    MapUpdateUI(Cmd::kHelpIndex, &CMainFrame::OnUpdateHelpIndex);
    MapCommand(Cmd::kHelp, &CMainFrame::OnHelp);
    MapCommand(Cmd::kCreateTrend, &CMainFrame::OnCreateTrend);
    MapUpdateUI(Cmd::kCreateTrend, &CMainFrame::OnUpdateCreateTrend);
    MapCommand(Cmd::kProjectWindow, &CMainFrame::OnToggleProjectWindow);
    MapUpdateUI(Cmd::kProjectWindow, &CMainFrame::OnUpdateToggleProjectWindow);
    MapCommand(Cmd::kRulers, &CMainFrame::OnRulers);
    MapNotify(CBN_SELENDOK, ResId::kQueryBox, &CMainFrame::OnQueryBoxPicked);
    MapUpdateUI(Cmd::kRulers, &CMainFrame::OnUpdateRulers);
    // The views write panes 1 and 2 themselves; enabled, the panes show it.
    for (UINT id : {ResId::kIndicatorPane1, ResId::kIndicatorUpdate})
        MapUpdateUI(id, &CMainFrame::OnUpdateViewPane);
}

void CMainFrame::OnUpdateViewPane(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

CMainFrame::~CMainFrame()
{
    // The project window goes first; forms closed later must not reach it.
    if (m_pPropertyGrid)
        m_pPropertyGrid->SetDockWnd(nullptr);
}

// Returning -1 makes the creation of the window fail. The status bar, the timer and the variant's
// own parts are required; the results of the browse bar and the simple-input popup are not looked
// at. The tip and popup registrations come after the last step that can fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndMdiClient.SubclassWindow(this))
        return -1;
    if (const CZarnApp* app = CZarnApp::Get())
        m_wndMdiClient.SetBackground(app->m_strBkGrd);
    if (!CreateStatusBar())
        return -1;
    if (!SetTimer(kTimerId, kTimerPeriod)) {
        AfxMessageBox("Timer not installed!");
        return -1;
    }
    const CZarnApp* app = CZarnApp::Get();
    if (app && !app->Variant().CreateFrameParts(*this))
        return -1;
    // The runtime lives in browse mode; the designer makes the bar when it first needs it.
    if (!app || !app->Variant().IsDesigner())
        MakeBrowseBar();
    SetUnitTipWindow(GetProgramTextTip());
    // Without the popup typing goes on; only the dictionary's offer is missing.
    InstallSimpleInput(this);
    // Both callbacks hold this frame, so OnDestroy must put empty ones in their place. The popup
    // is made at the first request; when that fails, the answer is 0.
    SetRecordHintPopup([this](const RecordHintRequest& request) {
        CRecSelCtrl* popup = GetRecSelCtrl();
        return popup ? popup->ShowForUnit(request) : 0;
    });
    SetRecSelCtrlMaker([this] { return GetRecSelCtrl(); });
    return 0;
}

BOOL CMainFrame::CreateStatusBar()
{
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ResId::kStatusBar)
        || !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return FALSE;
    m_wndStatusBar.SetPaneText(2, kFourBlanks);
    // The prompt shown when nothing else is: at start and when a menu closes.
    SetIdlePromptId(ResId::kStrHelpPrompt);
    SetMessageText(UINT(0));
    return TRUE;
}

void CMainFrame::MakeBrowseBar()
{
    if (m_bBrowseBarMade)
        return;
    // Set before the attempt, so a creation that failed is not tried again at each call.
    // ShowBrowseBar and the animation methods test the window handles instead of this flag.
    m_bBrowseBarMade = TRUE;
    CreateBrowseBar(); // an incomplete browse bar does not stop the frame
}

// A box not made yet is empty already.
void CMainFrame::SetQueryComboText(const char* text)
{
    if (!m_bBrowseBarMade && (!text || !*text))
        return;
    // The box is created along with the bar, so text that is not empty has to make the bar first.
    MakeBrowseBar();
    m_wndQueryBox.SetEditText(text);
}

// Makes the rebar, then the tool bar, the animation and the query box, and last arranges them in
// bands. The result -1 leaves the windows made so far as they are.
int CMainFrame::CreateBrowseBar()
{
    // With sixteen slot states from the appearance settings, only the slots whose state is not 0.
    std::vector<const BrowseSlot*> shown;
    const CZarnApp* app = CZarnApp::Get();
    // A state list of any length other than sixteen is ignored, and then all slots are shown.
    const bool masked = app && app->m_toolbarStates.size() == size_t(kBrowseSlotCount);
    for (int i = 0; i < kBrowseSlotCount; ++i)
        if (!masked || app->m_toolbarStates[size_t(i)] != 0)
            shown.push_back(&kBrowseSlots[i]);
    if (!m_wndBrowseReBar.Create(this, RBS_BANDBORDERS,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP
                                     | CBRS_BORDER_BOTTOM,
                                 ResId::kBrowseReBar))
        return -1;
    m_wndBrowseReBar.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    if (!m_wndBrowseToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                                     ResId::kBrowseToolBarWnd)
        || !m_wndBrowseToolBar.LoadBitmap(ResId::kBrowseToolBar))
        return -1;
    m_wndBrowseToolBar.SetButtonWidth(kMinButtonWidth, kMaxButtonWidth);
    m_wndAnimate.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 0, 10, 10), &m_wndBrowseReBar,
                        ResId::kBusyAnimationWnd);
    // Made in the bar, it has the bar's font from the start.
    if (!m_wndQueryBox.Create(WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 200, 120), &m_wndBrowseReBar,
                              ResId::kQueryBox))
        return -1;
    if (!shown.empty()) {
        std::vector<UINT> ids;
        for (const BrowseSlot* slot : shown)
            ids.push_back(slot->id);
        m_wndBrowseToolBar.SetButtons(ids.data(), int(ids.size()));
        // Buttons are numbered by their place among the shown slots: with slot 0 hidden, slot 1
        // becomes button 0. Code that looks for a button later therefore has to go through
        // CommandToIndex.
        for (int i = 0; i < int(shown.size()); ++i) {
            const BrowseSlot& slot = *shown[size_t(i)];
            m_wndBrowseToolBar.SetButtonInfo(i, slot.id, slot.style, slot.image);
            if (!(slot.style & TBBS_SEPARATOR))
                m_wndBrowseToolBar.SetButtonText(i, CString::FromUtf8(slot.text));
        }
        // The clip is opened as part of this call, so it is not opened here when every slot is
        // hidden.
        m_wndBrowseReBar.SetRightWindow(&m_wndAnimate, OpenBusyAnimation());
        AddBrowseToolBarBand(int(shown.size()));
    } else {
        m_wndBrowseToolBar.SetButtons(nullptr, 0);
    }
    // The query box always exists once this point is reached, but it gets a band only when the
    // setting asks for it.
    if (app && app->m_bQueryCombo)
        AddQueryBoxBand();
    m_wndBrowseToolBar.SetBarStyle(m_wndBrowseToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // The bar starts hidden and is shown later through ShowBrowseBar. With show FALSE this call
    // does not enter MakeBrowseBar again.
    ShowBrowseBar(FALSE, TRUE);
    return 0;
}

// The drawn clip, or the configured file's name looked for in the program's folder.
BOOL CMainFrame::OpenBusyAnimation()
{
    const CZarnApp* app = CZarnApp::Get();
    if (!app || app->m_strAnimationFile.IsEmpty())
        return m_wndAnimate.Open(ResId::kBusyAnimation);
    const CString& path = app->m_strAnimationFile;
    // Either kind of slash ends the folder part: in "C:\a\busy.avi" the last one is at 4, and
    // Mid(5) leaves "busy.avi". Without a slash the result is -1, and Mid(0) keeps the whole name.
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString folder = ProgramFolder();
    if (folder.IsEmpty())
        return FALSE;
    return m_wndAnimate.Open(folder + "/" + path.Mid(cut + 1));
}

void CMainFrame::AddBrowseToolBarBand(int buttons)
{
    CRect button;
    // Button 0 stands for all of them, so this runs after the images and texts are set, which the
    // button size depends on. With 16 buttons each 50 wide the ideal width is 800, while the
    // minimum of 50 lets the band shrink to a single button.
    m_wndBrowseToolBar.GetItemRect(0, &button);
    m_wndBrowseReBar.AddBar(&m_wndBrowseToolBar, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    REBARBANDINFO info;
    info.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    info.cxMinChild = UINT(button.Width());
    info.cyMinChild = UINT(button.Height());
    info.cx = info.cxIdeal = UINT(button.Width() * buttons);
    // The band just added is the last one, hence the count less one.
    m_wndBrowseReBar.SetBandInfo(m_wndBrowseReBar.GetBandCount() - 1, info);
}

void CMainFrame::AddQueryBoxBand()
{
    // RBBS_BREAK starts a new row, so the query box does not share the row of the band before it.
    m_wndBrowseReBar.AddBar(&m_wndQueryBox, CString::FromUtf8("查询/查找"), RBBS_BREAK | RBBS_FIXEDBMP);
    REBARBANDINFO info;
    info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    info.cxMinChild = 0;
    // The band is 10 higher than the edit field, so a field 20 high gets 30. The drop-down list's
    // height plays no part.
    info.cyMinChild = UINT(m_wndQueryBox.GetEditHeight() + 10);
    info.cxIdeal = 200;
    m_wndBrowseReBar.SetBandInfo(m_wndBrowseReBar.GetBandCount() - 1, info);
}

void CMainFrame::ShowBrowseBar(BOOL show, BOOL delay)
{
    // Only showing makes the bar; a request to hide one that was never made does nothing.
    if (show)
        MakeBrowseBar();
    if (m_wndBrowseReBar.GetSafeHwnd())
        ShowControlBar(&m_wndBrowseReBar, show, delay);
}

// Until the browse form view is hosted, the browse bar being up stands for
// browse mode: the runtime shows it at start-up, the designer never.
BOOL CMainFrame::IsBrowseBarUp() const
{
    return IsBrowseMode() || (m_wndBrowseReBar.GetSafeHwnd() && m_wndBrowseReBar.IsWindowVisible());
}

// A hidden bar's clip does not run, in browse mode either.
void CMainFrame::PlayAnimation()
{
    // From frame 0 to the last frame, repeated until StopAnimation: -1 stands for the last frame
    // and then for no limit on the repeats.
    if (m_wndBrowseReBar.GetSafeHwnd() && m_wndBrowseReBar.IsWindowVisible() && m_wndAnimate.GetSafeHwnd())
        m_wndAnimate.Play(0, UINT(-1), UINT(-1));
}

// Also with the bar hidden meanwhile, so that no hidden clip plays on.
void CMainFrame::StopAnimation()
{
    if (m_wndAnimate.GetSafeHwnd()) {
        m_wndAnimate.Stop();
        // Going back to frame 0 makes the resting picture the same wherever the clip was stopped.
        m_wndAnimate.Seek(0);
    }
}

void CMainFrame::OnDestroy()
{
    // The document class keeps this pointer for all documents, so it is withdrawn before the base
    // class takes the frame apart.
    if (m_pDockWnd)
        CZarnDoc::SetProjectWindow(nullptr);
    RemoveSimpleInput(this);
    SetRecordHintPopup({});
    SetRecSelCtrlMaker({});
    // GetRecSelCtrl registers the popup when it makes it. It comes off the register before its
    // window goes, so HidePopups can no longer find it, and the maker was cleared just above, so
    // no request through it makes a new one.
    if (m_pRecSel) {
        // Its grid writes the popup's layouts as it goes.
        FormPopups::RegisterRecordHint(nullptr);
        m_pRecSel->Destroy();
        m_pRecSel.reset();
    }
    CMDIFrameWnd::OnDestroy();
    KillTimer(kTimerId);
    // The tip window is shared, so it is withdrawn and hidden only when it is still the registered
    // one.
    if (CTipWnd* tip = GetProgramTextTip(); tip && GetUnitTipWindow() == tip) {
        SetUnitTipWindow(nullptr);
        tip->HideTip();
    }
    if (CZarnApp* app = CZarnApp::Get())
        app->DeleteTempFiles();
}

// Every return before the base call keeps the frame open. The order is to ask first, then save
// settings and layouts, then close the database, and last leave browse mode.
void CMainFrame::OnClose()
{
    // A browse preview only closes itself.
    if (m_pBrowsePreview && m_pBrowsePreview->GetSafeHwnd()) {
        m_pBrowsePreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
        return;
    }
    auto* browseView = IsBrowseMode() ? dynamic_cast<CZarnView*>(m_pBrowseView) : nullptr;
    // Unsaved work is saved, dropped or kept, as the person answers.
    CWinApp* winApp = AfxGetApp();
    // In browse mode the form view's pending row decides, otherwise the application's changed
    // documents do. A FALSE from either stops the closing; without an application object there is
    // nothing to ask.
    if (browseView ? !browseView->SettlePendingRow() : winApp && !winApp->SaveAllModified())
        return;
    // The last question comes before the first save, so a close given up here does not reach
    // SaveSettings or SaveLayout.
    if (!SettleRecordListRow())
        return;
    SaveRecordListLayout();
    SaveShownTrend();
    CZarnDoc* browseDoc = browseView ? browseView->GetDocument() : nullptr;
    if (CZarnApp* app = CZarnApp::Get()) {
        // A set path wins over an open database, and with neither the value is 0. It is assigned
        // before SaveSettings runs, and without a browse document it keeps its earlier value.
        if (browseDoc)
            app->m_nDDGorDDP = !browseDoc->GetSetPath().IsEmpty() ? kOpenWasSet
                               : browseDoc->IsDatabaseOpen()              ? kOpenWasProject
                                                                          : 0;
        app->SaveSettings();
        app->Variant().SaveLayout(*this);
    }
    // The environment takes the query box's texts while the box is still there.
    if (browseDoc && browseDoc->IsDatabaseOpen()) {
        browseDoc->SerializeEnvFile(TRUE);
        browseDoc->CloseDatabase();
    }
    if (CMDIChildWnd* child = MDIGetActive())
        if (CView* view = child->GetActiveView())
            view->SetFocus();
    // Closing in browse mode leaves it; the frame stays when document windows
    // were there before, else there is nothing to go back to and it closes.
    if (CPrintPreviewState* state = browseView ? browseView->GetBrowseState() : nullptr) {
        const BOOL documentsBefore = state->pViewActiveOld != nullptr;
        // The close procedure runs in either case, since documentsBefore is tested last. A frame
        // without earlier document windows goes on to the base class and closes.
        if (state->lpfnCloseProc && state->lpfnCloseProc(this) && documentsBefore)
            return;
    }
    CMDIFrameWnd::OnClose();
}

// Ticks go to the active view of the active document window only.
void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Without a document window the tick goes to the base class alone.
    if (nIDEvent == kTimerId)
        if (CMDIChildWnd* child = MDIGetActive())
            if (CView* view = child->GetActiveView())
                view->SendMessage(WM_TIMER, kTimerId, 0);
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnMouseMove(UINT nFlags, CPoint point)
{
    // The standing prompt replaces whatever text the pointer left behind on its way to the frame.
    SetMessageText(ResId::kStrHelpPrompt);
    CMDIFrameWnd::OnMouseMove(nFlags, point);
}

void CMainFrame::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    SetMessageText(ResId::kStrHelpPrompt);
    CMDIFrameWnd::OnNcMouseMove(nHitTest, point);
}

namespace {

// Puts each face in once, in strcmp order: the scan stops at the first greater name and drops an
// equal one. With "Arial" and "Times" held, "Courier" goes in at index 1. The result is always 1,
// because 0 would end the enumeration.
int AddScreenFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data)
{
    auto* app = reinterpret_cast<CZarnApp*>(data);
    // The system passes the longer record behind the LOGFONT pointer, which makes this cast and
    // the copy of the whole record valid.
    const auto* record = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    const char* name = record->elfLogFont.lfFaceName;
    auto& fonts = app->m_screenFonts;
    auto at = fonts.begin();
    for (; at != fonts.end(); ++at) {
        const int order = std::strcmp(at->elfLogFont.lfFaceName, name);
        if (order == 0)
            return 1;
        if (order > 0)
            break;
    }
    // Taken before the insert, which invalidates `at`. The type goes in at the same position, so
    // one index serves for a font and its type.
    const auto index = at - fonts.begin();
    fonts.insert(at, *record);
    app->m_screenFontTypes.insert(app->m_screenFontTypes.begin() + index, UINT(fontType));
    return 1;
}

} // namespace

void CMainFrame::EnumScreenFonts()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return;
    app->m_screenFonts.clear();
    app->m_screenFontTypes.clear();
    LOGFONTA filter;
    // This asks for fonts of every character set, so one face may be reported several times;
    // AddScreenFont keeps its first record.
    filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(nullptr, &filter, AddScreenFont, reinterpret_cast<LPARAM>(app), 0);
}

void CMainFrame::SetBrowseMenu(BOOL browse)
{
    if (!browse) {
        // The earlier menu returns only if the browse menu really replaced it, so leaving browse
        // mode twice is harmless.
        if (m_bBrowseMenuShown)
            SetMenu(CMenu::FromHandle(m_hMenuBeforeBrowse));
        m_bBrowseMenuShown = FALSE;
        return;
    }
    const CZarnApp* app = CZarnApp::Get();
    const UINT id = app ? app->Variant().BrowseMenuId() : 0;
    // A second TRUE must stop here, or the browse menu would be stored as the menu to go back to.
    // An id of 0 means the variant has no browse menu, and the bar stays as it is.
    if (!id || m_bBrowseMenuShown)
        return;
    // Loaded at the first switch and kept for later ones; a failed load leaves the current menu in
    // place.
    if (!m_browseMenu.GetSafeHmenu() && !m_browseMenu.LoadMenu(id))
        return;
    const CMenu* before = GetMenu();
    m_hMenuBeforeBrowse = before ? before->GetSafeHmenu() : nullptr;
    SetMenu(&m_browseMenu);
    m_bBrowseMenuShown = TRUE;
}

// The project window's width, once it exists.
BOOL CMainFrame::GetDockWndPos(int* pos) const
{
    // On FALSE the caller's value is left untouched.
    if (!m_pDockWnd || !pos)
        return FALSE;
    *pos = m_pDockWnd->GetWidth();
    return TRUE;
}

void CMainFrame::ApplyAppearance()
{
    const CZarnApp* app = CZarnApp::Get();
    if (!app)
        return;
    CMenu* bar = GetMenu();
    if (!app->m_strMainTitle.IsEmpty()) {
        SetWindowText(app->m_strMainTitle);
        // The About item is looked for in the last popup of the bar. With the title "X" its text
        // becomes "关于X(&A)...", and an empty title leaves both window and item as they were.
        const int last = bar ? bar->GetMenuItemCount() - 1 : -1;
        if (CMenu* help = last >= 0 ? bar->GetSubMenu(last) : nullptr)
            help->ModifyMenu(Cmd::kAppAbout, MF_BYCOMMAND | MF_STRING, Cmd::kAppAbout,
                             CString::FromUtf8("关于") + app->m_strMainTitle + "(&A)...");
    }
    if (!app->m_strIconFile.IsEmpty())
        SetIconFromFile(app->m_strIconFile);
    // The states come after the renaming, because the help menu is found as the last one on the
    // bar, which may no longer hold once menus are deleted. The bar is rebuilt only when the
    // states fitted it.
    if (bar && ApplyMenuStates(*bar, app->m_menuStates))
        RebuildMenuBar();
}

// FALSE when the states do not fit the menu bar and nothing changed.
BOOL CMainFrame::ApplyMenuStates(CMenu& bar, const std::vector<std::vector<WORD>>& states)
{
    if (states.empty() || int(states.size()) != bar.GetMenuItemCount())
        return FALSE;
    // From right to left, so a deletion does not move the positions still to come: removing menu 3
    // leaves menus 0 to 2 where they were. The items below are walked the same way.
    for (int m = int(states.size()) - 1; m >= 0; --m) {
        const std::vector<WORD>& words = states[size_t(m)];
        // The first word rules the whole menu: 1 keeps it, 0 deletes it, and any other value
        // leaves the choice to the words after it, one per item. With {2, 1, 0, 1} a popup of
        // three items loses its middle one.
        if (words.empty() || words[0] == 1)
            continue;
        if (words[0] == 0) {
            bar.DeleteMenu(UINT(m), MF_BYPOSITION);
            continue;
        }
        CMenu* popup = bar.GetSubMenu(m);
        // Words that do not match the popup's item count cannot be paired with items, so that menu
        // stays whole.
        if (!popup || int(words.size()) != popup->GetMenuItemCount() + 1)
            continue;
        for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i)
            if (words[size_t(i) + 1] == 0)
                popup->DeleteMenu(UINT(i), MF_BYPOSITION);
    }
    return TRUE;
}

BOOL CMainFrame::IsProjectFileDrop(const char* path)
{
    const CString text(path);
    const int dot = text.ReverseFind('.');
    // A name without a dot, or with its only dot at the very start, is accepted as a project.
    // Otherwise the text after the last dot must equal string 394, upper and lower case alike.
    if (dot <= 0)
        return TRUE;
    return text.Mid(dot + 1).CompareNoCase(LoadStringById(394)) == 0 ? TRUE : FALSE;
}

// Projects open when the project opening comes; anything else is refused here.
void CMainFrame::OnDropFiles(HDROP hDropInfo)
{
    char first[4096] = {};
    // The index 0xFFFFFFFF asks for the number of files. Of several dropped files just the first
    // is used.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    const BOOL named = count > 0 && DragQueryFile(hDropInfo, 0, first, sizeof first) > 0;
    // The path is copied by now, so the handle is released before any of the returns below and
    // must not be used after this.
    DragFinish(hDropInfo);
    if (!named)
        return;
    if (IsBrowseMode()) {
        ActivateFrame();
        if (auto* doc = dynamic_cast<CZarnDoc*>(static_cast<CView*>(m_pBrowseView)->GetDocument()))
            doc->OpenDroppedFile(first);
        return;
    }
    if (!IsProjectFileDrop(first))
        AfxMessageBox(690);
}

FramePlacement CMainFrame::GetPlacement() const
{
    FramePlacement wp;
    if (!GetWindowPlacement(&wp))
        return wp;
    if (wp.showCmd == UINT(SW_SHOWMAXIMIZED)) {
        wp.flags |= kRestoreToMaximized;
    } else {
        // A minimized frame is reported as normal too, so a stored placement does not bring the
        // window back minimized. The flag makes the minimized position count when the placement is
        // set.
        wp.showCmd = SW_SHOWNORMAL;
        wp.flags |= kSetMinPosition;
    }
    return wp;
}

void CMainFrame::ApplyWindowPlacement(const FramePlacement& wp)
{
    // Worked on a copy, so the caller's record keeps its own show command. Everything but
    // maximized is shown as normal.
    FramePlacement shown = wp;
    shown.showCmd = wp.showCmd == UINT(SW_SHOWMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    SetWindowPlacement(&shown);
}

// Returns TRUE only when all eleven numbers were read, but the fields read before a break are set
// all the same: "0:1:5" fills flags, showCmd and ptMinPosition.x and returns FALSE. With no stored
// text nothing is touched.
BOOL CMainFrame::LoadWindowPlacement(FramePlacement* wp)
{
    const CString text = GetProfileString(kSettings, kWindowPos, "");
    if (text.IsEmpty())
        return FALSE;
    int v[11] = {};
    const int read = std::sscanf(text, kWindowPosFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                 &v[8], &v[9], &v[10]);
    // The first two are null because those fields are unsigned and are assigned separately in the
    // loop. The last one goes to the frame's own ruler choice, not to the placement.
    int* fields[11] = {nullptr, nullptr, &wp->ptMinPosition.x, &wp->ptMinPosition.y, &wp->ptMaxPosition.x,
                       &wp->ptMaxPosition.y, &wp->rcNormalPosition.left, &wp->rcNormalPosition.top,
                       &wp->rcNormalPosition.right, &wp->rcNormalPosition.bottom, &m_bRulersShown};
    for (int i = 0; i < read && i < 11; ++i) {
        if (i == 0)
            wp->flags = UINT(v[0]);
        else if (i == 1)
            wp->showCmd = UINT(v[1]);
        else
            *fields[i] = v[i];
    }
    return read == 11 ? TRUE : FALSE;
}

void CMainFrame::SaveWindowPlacement(FramePlacement* wp)
{
    wp->length = 44;
    CString text;
    text.Format(kWindowPosFormat, int(wp->flags), int(wp->showCmd), wp->ptMinPosition.x, wp->ptMinPosition.y,
                wp->ptMaxPosition.x, wp->ptMaxPosition.y, wp->rcNormalPosition.left, wp->rcNormalPosition.top,
                wp->rcNormalPosition.right, wp->rcNormalPosition.bottom, m_bRulersShown);
    WriteProfileString(kSettings, kWindowPos, text);
}

void CMainFrame::ResetStatusBar(int mode)
{
    // The mode is checked for its range only; 0, 1 and 2 all do the same.
    if (mode < 0 || mode > 2 || !m_wndStatusBar.GetSafeHwnd())
        return;
    // Each pane given its text at once, the prompt kept until it is set
    // again: a pane that keeps its text does not lay the bar out anew.
    const CString prompt = m_wndStatusBar.GetPaneText(0);
    const CString pane1 = LoadStringById(ResId::kIndicatorPane1);
    // The array points into `prompt` and `pane1`, so both strings must live until SetIndicators
    // returns. The entries for the remaining three panes are null.
    const char* const texts[std::size(kIndicators)] = {prompt.GetString(), pane1.GetString(), kFourBlanks};
    m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators)), texts);
    SetMessageText(UINT(0));
}

// The rectangle is in the tool bar's own coordinates. It is all zeros for any other command, and
// for a history button that the slot states left out.
RECT CMainFrame::GetHistoryButtonRect(UINT id) const
{
    RECT r{0, 0, 0, 0};
    if (id != Cmd::kHistoryBack && id != Cmd::kHistoryForward)
        return r;
    const int index = m_wndBrowseToolBar.CommandToIndex(id);
    if (index >= 0)
        m_wndBrowseToolBar.GetItemRect(index, &r);
    return r;
}

void CMainFrame::OnToolBar()
{
    // Read before the bar changes, so the choice is the opposite of what is on screen. It is kept
    // in the member until SaveToolBarChoice writes it.
    m_bToolBarChosen = !m_wndBrowseReBar.IsWindowVisible();
    ShowBrowseBar(m_bToolBarChosen, FALSE);
}

BOOL CMainFrame::LoadToolBarChoice()
{
    // With nothing stored the bar counts as chosen.
    m_bToolBarChosen = GetProfileInt(kSettings, kToolBarShown, 1) != 0;
    return m_bToolBarChosen;
}

void CMainFrame::SaveToolBarChoice() { WriteProfileInt(kSettings, kToolBarShown, m_bToolBarChosen ? 1 : 0); }

void CMainFrame::OnUpdateToolBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndBrowseReBar.GetSafeHwnd() && m_wndBrowseReBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnUpdateBrowseView(CCmdUI* pCmdUI)
{
    // m_pMenu is set only while a popup menu is being updated; the item then removes itself, so
    // the command is not offered there. For a tool-bar button it is null and nothing happens.
    if (pCmdUI->m_pMenu)
        DeleteMenuItemKeepingSeparators(*pCmdUI->m_pMenu, int(pCmdUI->m_nIndex));
}

// The button is recognised by its text, so that text must come from the same string resources.
// When none matches, *help is left alone and the caller falls back on the usual text.
BOOL CMainFrame::RespondButtonHelp(const CString& buttonText, BOOL toolTip, CString* help)
{
    for (const RespondHelp& r : kRespondHelp)
        if (buttonText == LoadStringById(r.textId)) {
            *help = CString::FromUtf8(toolTip ? r.toolTip : r.prompt);
            return TRUE;
        }
    return FALSE;
}

BOOL CMainFrame::ShownRespondHelp(BOOL toolTip, CString* help) const
{
    // Outside browse mode the index is -1, and the button's text is not asked for.
    const int index = IsBrowseMode() ? m_wndBrowseToolBar.CommandToIndex(Cmd::kRespond) : -1;
    return index >= 0 && RespondButtonHelp(m_wndBrowseToolBar.GetButtonText(index), toolTip, help);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    // Both helpers write into rMessage only if they have an answer; every other case ends in the
    // base class's prompt for the id.
    if (nID == Cmd::kRespond && ShownRespondHelp(FALSE, &rMessage))
        return;
    if (nID == Cmd::kFilePrintDirect && PrintButtonPrompt(&rMessage))
        return;
    CMDIFrameWnd::GetMessageString(nID, rMessage);
}

// ---- the project window ----------------------------------------------------------------------

CPictureViewWnd* CMainFrame::GetPictureViewWnd()
{
    if (!m_pPictureView) {
        auto viewer = std::make_unique<CPictureViewWnd>();
        // The viewer reaches the member only after Create has worked, so after a failure the next
        // call tries again.
        if (!viewer->Create())
            return nullptr;
        m_pPictureView = std::move(viewer);
    }
    return m_pPictureView.get();
}

CRecSelCtrl* CMainFrame::GetRecSelCtrl()
{
    if (!m_pRecSel) {
        auto popup = std::make_unique<CRecSelCtrl>();
        // A popup that could not be created is neither kept nor registered, so the register does
        // not point to an object about to be deleted.
        if (!popup->CreatePopup())
            return nullptr;
        m_pRecSel = std::move(popup);
        FormPopups::RegisterRecordHint(m_pRecSel.get());
    }
    return m_pRecSel.get();
}

CPictureViewWnd* CMainFrame::GetShownPictureView() const
{
    CPictureViewWnd* viewer = m_pPictureView.get();
    // The viewer object can outlast its window, hence the handle test before the question of
    // visibility.
    return viewer && viewer->GetSafeHwnd() && viewer->IsWindowVisible() ? viewer : nullptr;
}

// Asks just for popups that are visible. GetPictureViewWnd or GetRecSelCtrl would not do here, as
// they make the window when there is none.
void CMainFrame::HidePopups()
{
    if (ISimpleInputPopup* input = FormPopups::VisibleSimpleInput())
        input->Hide();
    if (IRecordHintPopup* hint = FormPopups::VisibleRecordHint())
        hint->HidePopup();
    if (CPictureViewWnd* viewer = GetShownPictureView())
        viewer->Close();
}

BOOL CMainFrame::CreateProjectWindow(BOOL browse)
{
    if (m_pDockWnd)
        return TRUE;
    const CZarnApp* app = CZarnApp::Get();
    auto dock = std::make_unique<CZarnDockWnd>();
    // Opened in browse mode, the window makes its design panes only if it leaves it.
    dock->SetBrowseMode(browse);
    // The frame owns the property grid and hands the project window a plain pointer to it, so the
    // grid is made only once.
    if (!m_pPropertyGrid)
        m_pPropertyGrid = std::make_unique<CPropertyGridPane>();
    dock->SetPropertyPane(m_pPropertyGrid.get());
    m_pPropertyGrid->SetDockWnd(dock.get());
    if (!dock->Create(this, app ? app->Variant().DockWndStartPos() : CZarnDockWnd::kDefaultWidth))
        return FALSE;
    if (app && app->Variant().IsDesigner())
        dock->FitPageTabs();
    DockControlBar(dock.get());
    // The member is set only after Create has worked, so other methods can take a pointer that is
    // not null as a window that was made. After the move `dock` is empty, and the member has to be
    // used.
    m_pDockWnd = std::move(dock);
    CZarnDoc::SetProjectWindow(m_pDockWnd.get());
    // A view activated before the project window existed has not been attached to it, so the
    // current one is attached here. The frame's own view is asked only when no document window is
    // active.
    if (CMDIChildWnd* child = MDIGetActive()) {
        if (CView* view = child->GetActiveView())
            m_pDockWnd->AttachView(view);
    } else if (CView* view = GetActiveView()) {
        // Browse mode: the view the frame hosts.
        m_pDockWnd->AttachView(view);
    }
    return TRUE;
}

BOOL CMainFrame::ShowProjectWindow(BOOL show, BOOL browse)
{
    // Hiding a window that was never made does not make it; that case and a failed creation both
    // answer FALSE.
    if (!m_pDockWnd && (!show || !CreateProjectWindow(browse)))
        return FALSE;
    const BOOL wasVisible = m_pDockWnd->IsWindowVisible();
    m_pDockWnd->SetBrowseMode(browse);
    // While the person's own toggle is in force the show request is ignored, though the browse
    // mode is still passed on. The result is the visibility before the call, so a caller can
    // restore it.
    if (!m_bDockToggled)
        ShowControlBar(m_pDockWnd.get(), show, FALSE);
    return wasVisible;
}

void CMainFrame::OnToggleProjectWindow()
{
    if (!m_pDockWnd) {
        // A window made here starts in the mode the frame is in, and it is always shown at once.
        if (!CreateProjectWindow(IsBrowseBarUp()))
            return;
        ShowControlBar(m_pDockWnd.get(), TRUE, FALSE);
    } else {
        ShowControlBar(m_pDockWnd.get(), !m_pDockWnd->IsWindowVisible(), FALSE);
    }
    // Flipped on every use, so a second toggle cancels the first and ShowProjectWindow decides
    // again.
    m_bDockToggled = !m_bDockToggled;
}

void CMainFrame::OnUpdateToggleProjectWindow(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_pDockWnd && m_pDockWnd->IsWindowVisible() ? 1 : 0);
}

// Without a document window, the browse preview and then the hosted view of
// the kind shown come first; after the frame's own routing, the project
// window's focused pane and then the window itself: the trees' popup menus
// belong to the main window.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (!MDIGetActive()) {
        if (m_pBrowsePreview && m_pBrowsePreview->GetSafeHwnd()
            && m_pBrowsePreview->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        // The hosted view may be the form view itself; the 查询 case below leaves it out then, so it
        // is not asked twice.
        CView* hosted = GetHostedView();
        if (hosted && hosted->GetSafeHwnd() && hosted->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        // 查询... over a record list or a trend chart asks the form view,
        // which opens what the query makes in place of them.
        if (nID == Cmd::kQuery && m_pBrowseView && m_pBrowseView != hosted && m_pBrowseView->GetSafeHwnd()
            && m_pBrowseView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Reached only when nothing before took the command. The first handler to return TRUE ends the
    // search, so a command known to both a view and a pane goes to the view.
    if (!m_pDockWnd || !m_pDockWnd->GetSafeHwnd())
        return FALSE;
    // The window may have no focused pane; the command then goes straight to the window itself.
    if (CWnd* pane = m_pDockWnd->GetFocusedPane())
        if (pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return m_pDockWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
