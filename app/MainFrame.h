// The one top-level window of both programs: a multiple-document frame with
// the status bar, the browse tool bar and the 400 ms timer that reaches the
// active form. Its placement is kept in the settings between runs.
#pragma once

#include "app/BrowsePane.h"
#include "app/BrowseReBar.h"
#include "app/FontBoxes.h"
#include "app/MdiClientWnd.h"
#include "app/PictureViewWnd.h"
#include "app/PropertyGridPane.h"
#include "app/RulerPair.h"
#include "explorer/ZarnDockWnd.h"
#include "app/FontNameCombo.h"
#include "app/LineStyleCombo.h"
#include "platform/core/Rect.h"
#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/ComboBoxEx.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PrintPreviewState.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "recview/RecSelCtrl.h"

#include <memory>
#include <vector>

class CCmdUI;
class CDlgTrendDef;
class CPreviewView;
class CRecordsetView;
class CTrendView;
class CViewRequest;
class CZarnDoc;

// The stored window placement: what "Settings/WindowPos" holds.
using FramePlacement = WINDOWPLACEMENT;

class CMainFrame : public CMDIFrameWnd, public IRulerFrame {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    static constexpr UINT kTimerId = 1;
    static constexpr UINT kTimerPeriod = 400;
    static constexpr int kBrowseSlotCount = 16;
    // The name of a browse tool-bar slot ("后退" ... "向导", "----" for a separator).
    static CString BrowseSlotName(int slot);
    // What DDGorDDP says was open when the program closed.
    static constexpr int kOpenWasSet = 32;
    static constexpr int kOpenWasProject = 16;
    // Placement flags kept with the placement.
    static constexpr UINT kSetMinPosition = WPF_SETMINPOSITION;
    static constexpr UINT kRestoreToMaximized = WPF_RESTORETOMAXIMIZED;

    // Hosts a new form view over a new document in place of the document
    // windows; with openLast it then reopens the last project or set. FALSE
    // when the view cannot be made.
    BOOL StartBrowseMode(BOOL openLast);
    // Into browse mode (menus, keys, bars, titles and rulers) or back out of
    // it, as the state kept them. Closing the frame in browse mode leaves it.
    virtual void SetBrowseMode(BOOL browse, CPrintPreviewState* state);
    void SetBrowseView(CWnd* view) { m_pBrowseView = view; }
    void ClearBrowseView() { m_pBrowseView = nullptr; }
    // The hosted browse form view exists.
    BOOL IsBrowseMode() const { return m_pBrowseView != nullptr && m_pBrowseView->GetSafeHwnd() != nullptr; }
    // The view the browse window shows; null outside browse mode.
    CWnd* GetBrowseView() const { return IsBrowseMode() ? m_pBrowseView : nullptr; }

    // The menu bar on entering (TRUE) or leaving browse mode: entering shows
    // the program's browse menu, or keeps the frame's; leaving puts back the
    // menu the frame had before.
    void SetBrowseMenu(BOOL browse);
    // The project window's width; FALSE while there is no project window.
    BOOL GetDockWndPos(int* pos) const;

    // TRUE only when all eleven values of WindowPos were read; values read
    // before a failure are already stored in wp and the rulers flag.
    BOOL LoadWindowPlacement(FramePlacement* wp);
    void SaveWindowPlacement(FramePlacement* wp);
    // The frame's current placement, and showing the frame at a stored one.
    FramePlacement GetPlacement() const;
    void ApplyWindowPlacement(const FramePlacement& wp);
    // Whether the person last wanted the browse bar (工具条) shown: "Settings"/"ToolBar", 1 when missing.
    BOOL LoadToolBarChoice();
    void SaveToolBarChoice();

    // Modes 0 to 2 set the indicators again and blank panes 1 and 2.
    void ResetStatusBar(int mode);
    // The back (32979) or forward (32980) button in tool-bar client coordinates.
    RECT GetHistoryButtonRect(UINT id) const;
    void ShowBrowseBar(BOOL show, BOOL delay);
    // The respond button's caption, and its picture when image is 0 or more;
    // each changes only when it differs.
    void SetRespondButton(const char* text, int image);
    // The busy animation runs only while a form is browsed.
    void PlayAnimation();
    void StopAnimation();
    BOOL IsBrowseBarUp() const;

    CStatusBar& StatusBar() { return m_wndStatusBar; }
    // The browse bar and its parts are made on first use.
    CToolBar& BrowseToolBar() { MakeBrowseBar(); return m_wndBrowseToolBar; }
    CBrowseReBar& BrowseReBar() { MakeBrowseBar(); return m_wndBrowseReBar; }
    CAnimateCtrl& BusyAnimation() { MakeBrowseBar(); return m_wndAnimate; }
    CComboBoxEx* GetQueryCombo() { MakeBrowseBar(); return &m_wndQueryBox; }
    void SetQueryComboText(const char* text);
    CMdiClientWnd& MdiClient() { return m_wndMdiClient; }
    // What the font boxes show for the text at the active caret.
    CFontBoxes& FontBoxes() { return m_fontBoxes; }
    int RulersShown() const { return m_bRulersShown; }

    // ---- the hosted views and the query box (MainFrameBrowseViews.cpp) ----
    int GetViewKind() const { return m_nViewKind; }
    // The string id of the help topic for what has the focus or is shown; FALSE when nothing names one.
    BOOL GetHelpTopic(int* id);
    // The view of the current kind: the form view (32) or the record list (16).
    CView* GetHostedView() const;
    // Shows the view of the kind (16 record list, 48 trend chart, else the
    // form view) and returns it; null when it cannot be made. The kind shown
    // already only saves its layout.
    CView* SetBrowseViewKind(int kind);
    CRecordsetView* GetRecordList() const { return m_pRecordList; }
    // Shows the record list and opens the request there.
    BOOL RunQueryRequest(CViewRequest& request, BOOL addToHistory, const CStringArray* paramNames = nullptr,
                         const CStringArray* paramValues = nullptr);
    // Saves a changed layout of the shown record list.
    void SaveRecordListLayout();
    // Hosts the record list and opens the saved record list of that name.
    BOOL OpenSavedRecordList(const CString& name, BOOL addToHistory);
    void ForgetRecordList();
    // TRUE unless a row typed into the shown record list was refused and kept.
    BOOL SettleRecordListRow();
    CTrendView* GetTrendView() const { return m_pTrendView; }
    void ForgetTrendView() { m_pTrendView = nullptr; }
    // Shows the trend chart built from the definition the dialog holds.
    void OpenTrendView(CDlgTrendDef* dlg);
    // A saved chart, or the chart of a history entry, in the trend view.
    BOOL OpenSavedTrend(const CString& name);
    BOOL OpenTrendRequest(CViewRequest& request);
    // A modified saved chart is stored while its database is still open.
    void SaveShownTrend();
    // A picked query-box entry runs as a query; Enter runs a query or finds.
    void OnQueryBoxPicked();
    void OnQueryBoxEnter();
    // The print preview of the hosted view in its place; the bars it hides
    // come back at its end.
    BOOL BeginBrowsePreview();
    void EndBrowsePreview();
    // The browse preview of `view` with the pages of its print job; the
    // job, or null (and no preview) when the view refuses to print.
    CPreviewView* PreviewHostedView(CView* view);
    CView* GetBrowsePreview() const { return m_pBrowsePreview; }
    // A document window's print preview: while it lasts the frame has no
    // menu, the preview's keys and no tool bars, and the project window
    // hides; all show again after, as they were.
    void OnSetPreviewMode(BOOL preview);
    // A new program has not seen the project window before a preview.
    static void ForgetProjectWindowBeforePreview();

    // ---- the rulers of browse mode (MainFrameRulers.cpp) ----
    CRulerBar* GetVertRuler() const override { return m_rulers.Vertical(); }
    CRulerBar* GetHorzRuler() const { return m_rulers.Horizontal(); }
    CView* GetRulerView() const override;
    CRulerPair& Rulers() { return m_rulers; }
    // Both rulers, hidden; FALSE leaves none.
    BOOL CreateRulers();
    // Made on first need; showing waits for the rulers-shown flag.
    void ShowRulers(BOOL show, BOOL delay);
    // The idle step of the rulers (pending scroll, origin and the tips).
    void UpdateRulers();
    void SetRulerScroll(CPoint* pos, BOOL horizontal);
    void SetRulerOrigin(const int origin[2], int unused);
    short GetRulerOrientation() const { return m_rulers.GetOrientation(); }
    void SetRulerOrientation(short orientation) { m_rulers.SetOrientation(orientation); }
    // The orientation field of the printer's device mode; nothing without one.
    void SetRulerOrientationFromDevMode(const short* orientationField)
    {
        m_rulers.SetOrientationFromDevMode(orientationField);
    }
    RECT GetRulerMargins(RECT* floats) const { return m_rulers.GetMargins(floats); }
    void SetRulerMargins(const RECT* margins) { m_rulers.SetMargins(margins); }
    BOOL GetRulerPaperSize(float* width, float* height) const { return m_rulers.GetPaperSize(width, height); }
    void ToggleRulerTips() { m_rulers.ToggleTips(); }
    void RepaintRulers() { m_rulers.Repaint(); }
    // Lays the rulers and the hosted view out again.
    void RecalcBrowseLayout();

    // A dropped path the frame opens as a project: no "." after its first
    // character, or "ddp" in any case after its last ".".
    static BOOL IsProjectFileDrop(const char* path);

    // The status-bar prompt (or the tool tip) of the respond button showing
    // `buttonText`; FALSE when the text is none of the program's.
    static BOOL RespondButtonHelp(const CString& buttonText, BOOL toolTip, CString* help);
    // The same for the text the respond button shows now; FALSE outside browse mode.
    BOOL ShownRespondHelp(BOOL toolTip, CString* help) const;
    void GetMessageString(UINT nID, CString& rMessage) const override;
    void GetToolTipString(UINT nID, CString& rTip) const override;

    // What the print button prints in browse mode (MainFramePrintTip.cpp).
    enum class PrintTarget { None, Record, RecordList, TrendChart };
    PrintTarget GetPrintTarget() const;
    // The button's status-bar prompt; FALSE where the command's own serves.
    BOOL PrintButtonPrompt(CString* prompt) const;
    // The tip `text` with the printer: " [无打印机]" without one, its name in
    // brackets while the two stay shorter than 77 characters.
    static CString PrintButtonTip(const CString& text, const CString& printer);

    // Fills the application's screen font list: each face once, sorted by name bytes.
    void EnumScreenFonts();

    // Title, icon and menu states from the appearance settings.
    void ApplyAppearance();

    // The designer's 主要工具 and 表格工具 with the font-name, font-size and
    // font-width boxes over slots 10, 19 and 38 of the first; FALSE fails the frame.
    BOOL CreateDesignBars();
    // All three boxes that exist (none in the runtime).
    void EnableFontBoxes(BOOL enable);
    // What the caret's run shows in the size (163) or width (164) box and the
    // face the name box selects; the drawn boxes change only when it differs.
    void ShowFontBoxText(UINT box, const CString& text);
    void ShowFontBoxFace(const char* face);
    CToolBar& MainToolBar() { return m_wndMainToolBar; }
    CToolBar& TableToolBar() { return m_wndTableToolBar; }
    CFontNameCombo* FontNameBox() { return m_pFontNameBox.get(); }
    CComboBox* FontSizeBox() { return m_pFontSizeBox.get(); }
    CComboBox* FontWidthBox() { return m_pFontWidthBox.get(); }
    CLineStyleCombo* LineStyleBox() { return m_pLineStyleBox.get(); }
    CComboBox* LineWidthBox() { return m_pLineWidthBox.get(); }

    // The project window: made on first need, owned to the end.
    BOOL CreateProjectWindow(BOOL browse);
    // Shows it in design or browse mode, unless the person hid it with 32988;
    // whether it was visible before.
    BOOL ShowProjectWindow(BOOL show, BOOL browse);
    CZarnDockWnd* GetProjectWindow() const { return m_pDockWnd.get(); }
    // The full-screen picture viewer, made on first use; null when it could not be.
    CPictureViewWnd* GetPictureViewWnd();
    // The viewer when it was made; never makes it.
    CPictureViewWnd* GetPictureViewIfMade() const { return m_pPictureView.get(); }
    // The viewer while it shows; null otherwise.
    CPictureViewWnd* GetShownPictureView() const;
    // The record-hint popup, made on first use; null when it could not be.
    CRecSelCtrl* GetRecSelCtrl();
    CRecSelCtrl* GetRecSelCtrlIfMade() const { return m_pRecSel.get(); }
    // The simple-input list, the record-hint popup and the picture viewer go
    // (an Alt key in the form view).
    void HidePopups();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Over the frame's own parts the status bar shows how to get help.
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    void OnDropFiles(HDROP hDropInfo) override;

    void OnToolBar();
    void OnUpdateToolBar(CCmdUI* pCmdUI);
    void OnTableTools();
    void OnUpdateTableTools(CCmdUI* pCmdUI);
    void OnMainTools();
    void OnUpdateMainTools(CCmdUI* pCmdUI);
    void OnStatusBarShown();
    void OnUpdateStatusBarShown(CCmdUI* pCmdUI);
    void OnFontNameChosen();
    // The form view that last lost the focus takes it back when the name list closes.
    void OnFontNameClosed();
    void OnFontSizeChosen();
    void OnFontWidthChosen();
    // A style or width chosen applies to the lines of the form view that last lost the focus.
    void OnLineBoxChosen(UINT nID);
    void OnLineBoxClosed(UINT) { OnFontNameClosed(); }
    // Enter (command 1) in a font box or, in browse mode, in the query box.
    void OnEnter();
    void OnUpdateViewPane(CCmdUI* pCmdUI);
    // 帮助信息 and F1: the topic's page of the help folder, when there is one.
    void OnHelpIndex();
    void OnUpdateHelpIndex(CCmdUI* pCmdUI);
    void OnHelp();
    // Context help: the next click names the window whose topic F1 opens.
    void OnContextHelp();
    void ShowHelpOfWindow(CWnd* clicked);
    void OnCreateTrend();
    void OnUpdateCreateTrend(CCmdUI* pCmdUI);
    void OnToggleProjectWindow();
    void OnUpdateToggleProjectWindow(CCmdUI* pCmdUI);
    // 浏览视图 is never offered in a menu of this program: the entry goes, with a separator it leaves doubled.
    void OnUpdateBrowseView(CCmdUI* pCmdUI);
    void OnBrowseView();
    // 标尺 (33079): the rulers of the hosted form view.
    void OnRulers();
    void OnUpdateRulers(CCmdUI* pCmdUI);
    // The hosted view's scroll position and forms wait while it shows no form.
    BOOL RulersWait() const;
    CZarnDoc* HostedDocument() const;
    // The hosted document's database is open and the user may query (else the message).
    BOOL MayQuery();
    // wholeText: a text of several words that is no query; the trend chart ignores it.
    void FindInHostedView(const CString& text, BOOL wholeText);

private:
    void SwitchPreviewBars(BOOL preview);
    void EnterHostedMode(CPrintPreviewState* state);
    BOOL CreatePreviewBar();
    template <class View>
    View* CreateHostedView(CDocument* doc, UINT id, CView* lastView = nullptr);
    void LeaveHostedMode(CPrintPreviewState* state);
    BOOL CreateDesignBar(CToolBar& bar, UINT resource, UINT windowId, UINT titleId);
    BOOL CreateFontBoxes();
    // The line-style and line-width boxes over slots 39 and 40 of 表格工具.
    BOOL CreateLineBoxes();
    static BOOL ApplyMenuStates(CMenu& bar, const std::vector<std::vector<WORD>>& states);
    BOOL CreateStatusBar();
    // Once: a bar that came out incomplete is not made again.
    void MakeBrowseBar();
    int CreateBrowseBar();
    BOOL OpenBusyAnimation();
    void AddBrowseToolBarBand(int buttons);
    void AddQueryBoxBand();

    CStatusBar m_wndStatusBar;
    CMdiClientWnd m_wndMdiClient;
    CAnimateCtrl m_wndAnimate;
    CBrowseReBar m_wndBrowseReBar;
    CComboBoxEx m_wndQueryBox;
    CToolBar m_wndBrowseToolBar;
    BOOL m_bBrowseBarMade = FALSE;
    CToolBar m_wndMainToolBar;
    CToolBar m_wndTableToolBar;
    std::unique_ptr<CFontNameCombo> m_pFontNameBox;
    std::unique_ptr<CComboBox> m_pFontSizeBox;
    std::unique_ptr<CComboBox> m_pFontWidthBox;
    std::unique_ptr<CLineStyleCombo> m_pLineStyleBox;
    std::unique_ptr<CComboBox> m_pLineWidthBox;
    int m_bTableToolBarShown = 0;
    CWnd* m_pBrowseView = nullptr;
    int m_nViewKind = 32;
    int m_bRulersShown = 1;
    CRulerPair m_rulers;
    CRecordsetView* m_pRecordList = nullptr;
    CTrendView* m_pTrendView = nullptr;
    CView* m_pBrowsePreview = nullptr;
    CView* m_pPreviewHidden = nullptr;
    // The menu, keys and bars a browse preview took away.
    CPrintPreviewState m_previewState;
    // And those a document window's preview took away.
    CPrintPreviewState m_docPreviewState;
    std::unique_ptr<CToolBar> m_pPreviewBar;
    // What browse mode put in place of the document windows' titles.
    CString m_strSavedDocTitle;
    CString m_strSavedFrameTitle;
    std::unique_ptr<CBrowsePane> m_pBrowsePane;
    CFontBoxes m_fontBoxes;
    int m_bToolBarChosen = 1;
    // Loaded on the first entry into browse mode and kept.
    CMenu m_browseMenu;
    HMENU m_hMenuBeforeBrowse = nullptr;
    BOOL m_bBrowseMenuShown = FALSE;
    // Declared before the project window, which shows it, so that it outlives it.
    std::unique_ptr<CPropertyGridPane> m_pPropertyGrid;
    std::unique_ptr<CZarnDockWnd> m_pDockWnd;
    std::unique_ptr<CPictureViewWnd> m_pPictureView;
    std::unique_ptr<CRecSelCtrl> m_pRecSel;
    // The person hid (or showed) the project window with 32988.
    BOOL m_bDockToggled = FALSE;
};
