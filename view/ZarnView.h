// The view through which the forms of a document are seen and worked: a
// scroll view over the document's form list that draws the forms and hands
// keys, mouse, wheel and timer ticks to the current form. It answers the
// forms' and the units' questions about their view.
#pragma once

#include "project/BrowseFormView.h"
#include "forms/ChoiceListWnd.h"
#include "forms/DropCalendar.h"
#include "grid/PrintSettings.h"
#include "grid/FormHostView.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/PrintPreviewState.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "units/SpinButton.h"
#include "units/UnitHostView.h"

#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CFormList;
struct CharFormatChange;
struct LineStyleChange;
struct LOGFONTA;
class CTableForm;
class CPrintInfo;
class CPreviewView;
class CZarnDoc;
struct CZarnViewInputAids;
class COleClientItem;
class COleDataObject;
class CArchive;
class CException;
class CDataViewForm;
class CRegularForm;
class CUIntArray;
class CUnit;
class CViewRequest;
struct NewFormSettings;

class CZarnView : public CScrollView,
                  public IFormHostView,
                  public IUnitHostView,
                  public IBrowseFormView,
                  public ICalendarDateSource {
    DECLARE_DYNCREATE(CZarnView)

public:
    // Child ids of the scroll bars that forms place and show.
    static constexpr UINT kRecordBarId = 266;
    static constexpr UINT kUnitVBarId = 460;
    static constexpr UINT kUnitHBarId = 461;

    CZarnView();
    ~CZarnView() override;

    // The project document the view shows; null before it is attached.
    CZarnDoc* GetDocument() const;
    // The document's forms; null without a document.
    CFormList* GetFormList() const;
    // The document's current form (the one with the focus); null for none.
    CTableForm* GetCurrentForm() const;
    // The idle step of the current record form's unit tip.
    void UpdateUnitTip();
    // The record scroll bars record-bound forms show beside their rows.
    CScrollBar* GetRecordScrollBar() { return &m_wndRecordBar; }
    CScrollBar* GetRecordScrollBarAlt() { return &m_wndRecordBar2; }
    int GetScreenHeight() const { return m_cyScreen; }

    // ---- browse requests (ZarnViewBrowse.cpp) -------------------------------------------
    int OpenBrowseForm(const CViewRequest& request, int historyFlag) override;
    int OpenStatisticsForm(const CViewRequest& request, int historyFlag) override;
    int OpenEventForm(const CViewRequest& request, int historyFlag) override;
    void CloseBrowseForm() override;
    // Before the browse form goes (quit, 关闭浏览, another object): a row with
    // unsaved edits is saved or dropped as the person answers. FALSE for
    // Cancel and for a save that failed: the form and its row stay.
    BOOL SettlePendingRow();
    BOOL IsShowingQuery() override { return m_pBrowseForm != nullptr; }
    void ShowFormUpdateState() override;
    // The table, view, statistics or event shown; null for none.
    CRegularForm* GetBrowseForm() const;
    // The table or view shown; null for other forms.
    CDataViewForm* GetDataView() const;
    int OpenStatisticsItem(const CString& name, const CString& condition, int historyFlag);
    int OpenEventItem(const CString& name, int historyFlag);
    // A query of the design model by name; a custom condition asks for the
    // extra condition first.
    int OpenQueryItem(const CString& queryName, int openOptions, int viewOnly, int rowCountOption);
    // Asks for the extra condition of a statistics item, saved query or trend
    // chart (the extra-condition dialog's item kinds) that has condition
    // fields, its lines joined; FALSE on cancel. An item without condition
    // fields asks nothing.
    BOOL AskExtraCondition(const CString& name, int itemKind, CString& condition);
    // The state under which the main frame hosts this view in browse mode
    // (null in a document window); the view owns it.
    CPrintPreviewState* GetBrowseState() const { return m_pBrowseState.get(); }
    void SetBrowseState(std::unique_ptr<CPrintPreviewState> state);
    // Closing the frame in browse mode: the record list and trend chart go,
    // then the frame leaves browse mode through its form view. TRUE.
    static BOOL CloseBrowseHost(CFrameWnd* frame);
    // ---- services to forms, units and frames (ZarnViewServices.cpp) --------------------
    // Logical coordinates to client pixels, normalized.
    void LogicalToClient(RECT* rect);
    // The spin button beside the cell being edited: the calendar's, or the
    // choice list's with its values (an SQL list is run first; no rows, no
    // button); with dropDown its list or calendar opens at once.
    void ShowInputSpin(POINT point, int cellHeight, CStringList* values, BOOL dropDown, BOOL calendar);
    // A shown list or calendar answers TRUE; otherwise the spin buttons are
    // hidden and the answer is whether one was showing.
    BOOL IsInputSpinActive() override;
    BOOL IsDropDownVisible() const;
    // The button at the right end of a cell given in logical coordinates.
    void ShowCellDropDown(const RECT& cell, CStringList* values, BOOL dropDown, BOOL calendar) override;
    // The choice list picked an item: the current form takes its label.
    void OnChoicePicked();
    // The date the calendar opens on: the active date unit's, else today
    // (local); the system's clock in seconds since 1970 by default.
    COleDateTime GetCalendarDate() override;
    using SystemClock = std::function<long long()>;
    static SystemClock SetSystemClock(SystemClock clock);
    void SetRulerOrigin(const int origin[2], int extra);
    void MoveRulerOrigin();
    // The print zoom of a document window (the rulers and the document's
    // print scales); nothing in browse mode.
    void SetPrintZoom(int percent);
    CSpinButton& GetChoiceSpin();
    CSpinButton& GetCalendarSpin();
    CChoiceListWnd& GetChoiceList();
    CDropCalendar& GetDropCalendar();
    // A table form of the settings' shape below the current form (placement
    // 0 or less) or above it, current and recorded for undo; null when its
    // lattice cannot be built.
    CTableForm* InsertNewTableForm(const NewFormSettings& settings);
    // A new form of a kind (16 table, 32 regular, 18 chart table, 48 none:
    // null, any other a page band of `band`, 0 header) of the settings' shape,
    // current, recorded for undo when asked; null when it cannot be made or
    // its lattice cannot be built.
    CTableForm* InsertNewForm(int kind, const NewFormSettings& settings, int band, int undoExtra, int recordUndo);
    // Names the exception by its class in the exception dialog, which offers
    // the save: 1 when the person saved, else 0. Deletes nothing.
    int ReportException(CException* e);
    // Shows a design item: 0 when it was shown already, 1 when the document
    // switched to a new item, else whether its forms loaded.
    int OpenDesignItem(const CString& name, UINT kindFlags, BOOL keepUndo);
    // The text in the current form's cells, from the current one on.
    int FindText(const CString& text);
    // A program starts with nothing searched: 查找下一个 waits for 查找....
    static void ForgetSearch();
    // The string id of the help topic for what the view shows (statistics,
    // views and events by their kind, else the current form's); FALSE
    // without a current form. `id` is left alone where the kind names none.
    BOOL GetHelpTopic(int* id) const;
    // The application's idle step: the current form recalculates what
    // depends on its active unit, its messages shown once.
    void RecalcOnIdle();
    // The context menu over a form's active unit at a screen point; 0 for none, and
    // when the form showed its record area's own.
    UINT ChooseContextMenu(CTableForm& form, CUnit& unit, POINT screen);

    COleClientItem* GetOleSelection() const { return m_pSelection; }

    // ---- saved queries (ZarnViewSavedQuery.cpp) ---------------------------------------
    int OpenSavedQuery(int kind, const CString& name, int historyFlag);
    const CString& GetCurrentQueryName() const;

    // IFormHostView
    CWnd* GetFormWnd() override { return this; }
    CFormDocument* GetFormDocument() override;
    void PaintWindowBackground(CDC* dc, const RECT& rect) override;
    CRgn* GetFormClipRgn() override { return PaintClipRgn(); }
    BOOL IsActiveFormView() override;
    void ShowInsertMenuFor(BOOL boundForm) override;
    int GetLastFormBottom() override;
    void SetFormExtent(SIZE extent) override;
    void ScrollAndSyncRulers(POINT position) override;
    void RelayoutDocumentForms() override;
    CSize ScrollFormView(CSize amount) override;
    CSize GetScrollExtent() override { return GetTotalSize(); }
    CSize GetScreenExtent() override { return CSize(m_cxScreen, m_cyScreen); }
    void MoveFormsBelow(CTableForm* form, int delta) override;
    void InvalidateOutsideForms() override;
    void SetStatusPaneText(const char* text) override;
    int GetPreviousFormBottom() override;
    CScrollBar* GetRecordScrollBar(int alt) override { return alt ? &m_wndRecordBar2 : &m_wndRecordBar; }

    // IUnitHostView
    float GetUnitZoom() const override;
    IUnitHostDocument* GetUnitDocument() const override;
    BOOL HasUnitFocus() const override { return m_bHasFocus; }
    CRgn* GetUnitClipRgn() const override { return PaintClipRgn(); }
    CSize ScrollUnitView(CSize amount) override;
    void ShowFontBoxText(UINT box, const CString& text) override;
    void ShowFontBoxFace(const char* face) override;
    CScrollBar* GetPictureScrollBar(BOOL vertical) const override;

    // Both: a record to the document's undo log; its result (0: not stored).
    int PushUndoData(const void* record, int length) override;
    IUndoLogAccess* GetUndoLog() override;
    CFormList* GetDocumentFormList() override { return GetFormList(); }

    // A view without a document handles no command.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Scrolling takes the frame's rulers along.
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Prints the picture held for printing on one page: inside the page's
    // drawing rectangle less the print margins, scaled by the percentages;
    // no further page follows (ZarnViewPrintPicture.cpp).
    void PrintPicturePage(CDC* dc, CPrintInfo* info);
    // ---- printing and preview (ZarnViewPrint.cpp) ---------------------------------
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    // The record or label print dialog; 1 on OK, 0 on Cancel.
    int RunPrintDialog();
    // 1 when the page header and footer take more than half the page
    // between the margins.
    int IsHeaderFooterTooTall();
    // Runs the check and asks (708): FALSE on Cancel, else the header and
    // footer print only when they fit.
    BOOL CheckHeaderFooter();
    void PrintPageHeader(CDC* pDC, CPrintInfo* pInfo);
    void PrintPageFooter(CDC* pDC, CPrintInfo* pInfo);
    // The print job of a command (57607, 57608, 33100, 33142) on the
    // current printer; the pages printed, -1 when none.
    int PrintWithCommand(UINT command);
    // Starts the preview over the main window; FALSE when it cannot.
    BOOL DoPrintPreview();
    CPreviewView* GetPreview() const { return m_pPreview; }
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintFromPreview();
    void OnPageSetup();
    void MapPrintCommands();

    PrintSettings m_printSettings;
    int m_bPrintHeaderFooter = 1;
    CRect m_rcPrintable;
    int m_cxPrintPoint = 0;
    int m_cyPrintPoint = 0;
    // The command that started the job being prepared.
    UINT m_nPrintCommand = 0;
    CPreviewView* m_pPreview = nullptr;

    // The print margins (left, top, right, bottom), the picture held for
    // printing (a bitmap file's bytes) and its scale in percent.
    CRect m_rcPrintMargins;
    std::vector<BYTE> m_printPicture;
    int m_nPicturePercentX = 100;
    int m_nPicturePercentY = 100;

    // What the font boxes of the tool bar apply: a face, a size in points
    // (above 0) or a width in points (0 and above; 0 the face's own).
    void ApplyFontFace(const LOGFONTA& face);
    void ApplyFontSize(float points);
    void ApplyFontWidth(float points);
    // What the line boxes of the table tool bar apply to the selected units'
    // lines, or else to the marked line: the style of the table-line
    // dialog's list at an index, a width of kLineBoxWidths (points).
    static constexpr float kLineBoxWidths[] = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    void ApplyLineStyleIndex(int index);
    void ApplyLineWidthIndex(int index);
    // A format change to the selected units and to the active unit's
    // selection or caret, with their undo records.
    void ApplyCharFormat(const CharFormatChange& change);

    // 序列号: the serial print settings of the current cell of a plain table
    // form (ZarnViewSerialPrint.cpp).
    void OnSerialPrintUnit();

    // ---- the class's own: internal steps, command handlers and state ----------------
protected:
    // The document shows a design item of its project (a table, view,
    // statistics or event being designed).
    bool ShowsDesignItem() const;
    // Puts away the current form's pending mouse operation.
    void CancelCurrentOperation();
    // Scrolling the view moves the forms under the record scroll bars: both
    // go until the pointer brings one back (ZarnViewInput.cpp).
    void HideRecordScrollBars();
    // The navigator's double click, Enter and 打开(添加) open on the new-record row.
    void GoToNewRecordRowIfAsked(const CViewRequest& request);
    // The frame leaves browse mode, the view active before comes back, and this view goes.
    void EndBrowseHosting(CFrameWnd* frame);
    // The frame's rulers follow the view's scroll position and its forms.
    void SyncRulersToScroll();
    // 25% to 400% of the rulers' menu (ZarnViewPrint.cpp).
    void OnPrintZoomPercent(UINT id);
    void OnUpdatePrintZoomPercent(CCmdUI* pCmdUI);
    // The project window's property page follows the current item.
    void SyncPropertyPage();
    // 提示(Tips): the frame's rulers' tips on or off.
    void OnToggleRulerTips();
    // Checked while the rulers show their tips.
    void OnUpdateRulerTips(CCmdUI* pCmdUI);
    // A form just opened for browsing starts unmodified, with nothing to undo.
    void ClearDocumentModified();
    // After the content moved by `offset`, the part a paint still owes moves
    // with it (clipped to the client area) and is drawn again.
    void InvalidateShiftedUpdateRect(CSize offset);
    // Without a current form; a keyboard's point becomes the window's centre.
    UINT ChooseMenuWithoutForm(CPoint& point);
    // The OLE item under a press, selected; 1 when a previously selected item
    // was closed. The document never holds items here (no object host), so
    // the selection is always left empty and the answer is 0.
    int SelectOleItemAt(UINT nFlags, CPoint point);
    void OnSaveQuery();
    void OnUpdateSaveQuery(CCmdUI* pCmdUI);
    // The end of a print job or preview: the forms go back to what they showed.
    void RestoreAfterPrinting(CPrintInfo* pInfo);
    void SyncPrinterFromRulers();
    // The window background picture over the whole page, when the options ask for it.
    void PrintPageBackground(CDC* pDC, const RECT& rect);
    void OnFilePrintDirect();
    void OnPageMargins();
    void OnPrintZoom();
    void OnFitToPage();
    void OnUpdateFilePrint(CCmdUI* pCmdUI);
    void OnUpdatePrintZoom(CCmdUI* pCmdUI);
    void OnUpdateFitToPage(CCmdUI* pCmdUI);
    void OnUpdateSerialPrintUnit(CCmdUI* pCmdUI);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The unit bars scroll the active unit's picture; the others the view.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    void OnEscape();
    void OnUpdateNotBuilt(CCmdUI* pCmdUI);
    // 撤消 and 重复 (ZarnViewUndo.cpp): one step through the document's log;
    // a step a protection refuses is stepped back with string 239 (238).
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void StepUndoLog(bool undo);

    // 剪切, 复制 and 粘贴 with the current form (ZarnViewClipboard.cpp).
    void MapClipboardCommands();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);

    // The font-style commands (ZarnViewFormat.cpp).
    void MapFormatCommands();
    void OnFontStyle(UINT nID);
    void OnUpdateFontStyle(CCmdUI* pCmdUI);

    // The lattice commands of the current form (ZarnViewGrid.cpp).
    void MapGridCommands();
    void OnGridCommand(UINT nID);
    void OnUpdateGridCommand(CCmdUI* pCmdUI);
    void OnSplitIntoGrid();
    void OnSelectAll();
    void OnUpdateSelectAll(CCmdUI* pCmdUI);
    // The commands on the current form's table lines (ZarnViewLines.cpp).
    void MapLineCommands();
    void OnUpdateLineCommand(CCmdUI* pCmdUI);
    void OnLineStyles();
    void ApplyLineBoxChange(const LineStyleChange& change);
    void OnDiagonalLines();
    void OnInnerFrame();
    void OnLineTool(UINT nID);
    void OnHideShowLines(UINT nID);
    void OnMoveLine();
    void OnNudgeLine(UINT nID);
    // 插入表单... (ZarnViewNewForm.cpp).
    void MapNewFormCommands();
    void OnInsertForm();
    void OnUpdateInsertForm(CCmdUI* pCmdUI);
    CTableForm* MakeFormOfKind(int kind, CDC* dc, int band);
    // 添加页眉/页脚 and 删除页眉/页脚.
    void OnAddPageBand(UINT nID);
    void OnUpdateAddPageBand(CCmdUI* pCmdUI);
    void OnDeletePageBand(UINT nID);
    void OnUpdateDeletePageBand(CCmdUI* pCmdUI);
    // 字体, 行间距, 查找 and its next and previous, 窗口背景 (ZarnViewEditCommands.cpp).
    void MapEditCommands();
    void OnFontDialog();
    void OnUpdateFontDialog(CCmdUI* pCmdUI);
    void OnLineSpacing();
    void OnUpdateNumberFormat(CCmdUI* pCmdUI);
    void OnNumberFormat();
    void OnUpdateLineSpacing(CCmdUI* pCmdUI);
    void OnFindInForms();
    void OnUpdateFindInForms(CCmdUI* pCmdUI);
    void OnFindAgain(UINT nID);
    void OnUpdateFindAgain(CCmdUI* pCmdUI);
    // Searches with the search state; string 290 with the text when nothing is found.
    void SearchForms();
    void OnWindowBackground();
    // 粘贴表单...: the form on the clipboard below or above the current one.
    void OnPasteForm();
    void OnUpdatePasteForm(CCmdUI* pCmdUI);
    // 单元背景: the fill sheet over the active unit (ZarnViewBackground.cpp).
    void MapBackgroundCommands();
    // The text-colour popups and their entries (ZarnViewFormat.cpp).
    void OnColourPopup(UINT nID);
    void OnColourEntry(UINT nID);
    void OnUpdateColourPopup(CCmdUI* pCmdUI);
    void OnUnitBackground();
    void OnUpdateUnitBackground(CCmdUI* pCmdUI);
    // Row heights, column widths and sorting (ZarnViewSizes.cpp).
    void MapSizeCommands();
    void OnUpdateSizeCommand(CCmdUI* pCmdUI);
    void OnBlockSizes(UINT nID);
    void OnEqualSizes(UINT nID);
    void SetRecordRowHeightByDialog(CRegularForm& form);
    void SetInnerRowHeightsByDialog(CTableForm& form);
    // The heights of the rows an inner form's selection covers.
    bool InnerRowHeights(CTableForm& inner, CUIntArray* heights);
    void OnSortRows(UINT nID);
    bool CanSortCurrentForm();
    // Option buttons, vertical text and unions of the current form's units
    // (ZarnViewUnitCommands.cpp).
    void MapUnitCommands();
    // The calculation, painting, alignment, label and form-copy commands (ZarnViewCalc.cpp).
    void MapCalcCommands();
    void OnAggregate(UINT nID);
    void OnUpdateAggregate(CCmdUI* pCmdUI);
    void OnAlignment(UINT nID);
    void OnUpdateAlignment(CCmdUI* pCmdUI);
    void OnFormCommand(UINT nID);
    void OnUpdateFormCommand(CCmdUI* pCmdUI);
    bool CanRunFormCommand(UINT nID);
    // ---- rows and columns of record forms (ZarnViewRecordArea.cpp) ----
    void MapRecordAreaCommands();
    // ---- a combined form's defaults and row spacing (ZarnViewCombinedForm.cpp) ----
    void MapCombinedFormCommands();
    void OnFillWithDefaults();
    void OnUpdateFillWithDefaults(CCmdUI* pCmdUI);
    void OnCombinedRowSpacing();
    void OnUpdateCombinedRowSpacing(CCmdUI* pCmdUI);
    // Pictures, metafiles, documents and OLE objects in record cells (ZarnViewCellPictures.cpp).
    void MapCellPictureCommands();
    void OnCellPictureCommand(UINT nID);
    void OnUpdateCellPictureCommand(CCmdUI* pCmdUI);
    void OnPrintPictureCommand();
    void OnBackgroundPictureMode(UINT nID);
    void OnUpdateBackgroundPictureMode(CCmdUI* pCmdUI);
    void SetCellPictureMode(CRegularForm* form, int mode);
    void InsertCellPicture(CRegularForm* form);
    void InsertCellMetafile(CRegularForm* form);
    void SaveCellMetafile(CRegularForm* form);
    void InsertCellDocument(CRegularForm* form);
    void SaveCellDocument(CRegularForm* form);
    // 插入新对象 on an object cell: the file chosen in a box of all files.
    void InsertCellOleObject(CRegularForm* form);
    void ImportCellFiles(CRegularForm* form, const CString& filter, int kind);
    void PrintCellPicture(CRegularForm* form);
    void ShowCellPictureFullScreen(CRegularForm* form);
    // 复制 and 粘贴 on a bound form's picture or metafile cell: the picture
    // travels as a bitmap, the metafile as itself; a formatted-text cell
    // takes a bitmap into its text. The form whose active unit is such a
    // cell, else null.
    CRegularForm* ClipboardPictureCell();
    BOOL CanCopyCellPicture();
    void CopyCellPicture();
    // A picture or formatted-text cell takes a bitmap, a metafile cell a metafile.
    BOOL CanPasteCellPicture(const COleDataObject& data);
    void PasteCellPicture(COleDataObject& data);
    // 图像大小...: the inline picture at the active unit's caret shown at a new size.
    void OnResizeInlinePicture();
    void OnRecordAreaCommand(UINT id);
    void OnUpdateRecordAreaCommand(CCmdUI* pCmdUI);
    void OnSelectRowOrColumn(UINT id);
    void OnInnerRowCommand(UINT id);
    void OnUpdateInnerRowCommand(CCmdUI* pCmdUI);
    // 删除当前表单 (ZarnViewDeleteForm.cpp).
    void MapDeleteFormCommand();
    void OnDeleteCurrentForm();
    void OnUpdateDeleteCurrentForm(CCmdUI* pCmdUI);
    // ---- record commands (ZarnViewRecords.cpp) ----
    void MapRecordCommands();
    // 输出到Excel... and 保存为Excel文件... (ZarnViewExcel.cpp).
    void MapExcelCommands();
    void OnOutputExcel();
    void OnSaveExcelFile();
    void OnUpdateExcelCommand(CCmdUI* pCmdUI);
    // 走势图... of a statistics form (ZarnViewStatTrend.cpp).
    void MapStatTrendCommands();
    void OnTrendFromStatistics();
    void OnUpdateTrendFromStatistics(CCmdUI* pCmdUI);
    // 排序..., 索引排序..., 查找..., 删除记录... and 导入数据 (ZarnViewRecordDialogs.cpp).
    void MapRecordDialogCommands();
    void OnRecordDialogCommand(UINT nID);
    void OnUpdateRecordDialogCommand(CCmdUI* pCmdUI);
    void SortThroughDialog(CRegularForm& form);
    void SortByIndexThroughDialog(CRegularForm& form);
    void FindThroughDialog(CRegularForm& form);
    // 删除记录...: all, the current record, or a run from it.
    void DeleteThroughDialog(CRegularForm& form);
    // 查询...: a condition on a table or view of the project, opened as a
    // browse form.
    void OnQuery();
    void OnUpdateQuery(CCmdUI* pCmdUI);
    // The button of the current column of a regular form.
    void OnColumnButton();
    void OnUpdateColumnButton(CCmdUI* pCmdUI);
    void OnRecordCommand(UINT nID);
    void OnUpdateRecordCommand(CCmdUI* pCmdUI);
    void OnRecordHint(UINT nID);
    void OnUpdateRecordHint(CCmdUI* pCmdUI);
    // The respond button of the browse bar and the commands that share it.
    void OnRespond(UINT nID);
    void OnUpdateRespond(CCmdUI* pCmdUI);
    // Handled, and so left enabled.
    void OnUpdateLeftEnabled(CCmdUI* pCmdUI);
    void OnUnitCommand(UINT nID);
    void OnUpdateUnitCommand(CCmdUI* pCmdUI);
    void OnOptionButton(CTableForm& form);
    // 设置数据类型..., 设置字段名称... and 设置单元序号... (ZarnViewFieldSettings.cpp).
    void OnFieldSetting(UINT nID);
    void OnSetDictionary(CTableForm& form);
    void OnSetUnion(CTableForm& form);
    void OnVerticalText(CTableForm& form);
    void OnRecordHintSettings(CTableForm& form);
    void OnInsertPicture();
    void OnUnitMetafile();
    // 统计图类型..., 构造统计图... and 属性信息... (ZarnViewStatCommands.cpp).
    void MapStatCommands();
    void OnChartType();
    void OnUpdateChartType(CCmdUI* pCmdUI);
    void OnMakeStatChart();
    void OnProperties();
    void OnUpdateProperties(CCmdUI* pCmdUI);
    // Scrolls the active picture unit when the bar is one of the unit bars; FALSE otherwise.
    BOOL ScrollActivePicture(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // The context menu (ZarnViewContextMenu.cpp).
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    CPoint KeyboardMenuPoint(CUnit& unit);
    // An Alt key closes the main frame's popups first.
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Runs an edit on the current form with a DC of the view and the caret
    // hidden; exhausted memory shows its message.
    void RunOnCurrentForm(const std::function<int(CTableForm&)>& run);

private:
    int OpenRequestForm(const CViewRequest& request, int historyFlag, int sourceKind);
    // The form a request opened; the document's form list owns it.
    CRegularForm* m_pBrowseForm = nullptr;
    void DropBrowseForms();
    std::unique_ptr<CPrintPreviewState> m_pBrowseState;

    // A DC of the view's window, prepared with the scroll position and given
    // to the current form for one handler. When it goes, no form keeps it:
    // a handler nested in another's (a timer under a dialog) hands the forms
    // back the DC of the one still running.
    class FormDC {
    public:
        explicit FormDC(CZarnView* view);
        ~FormDC();
        FormDC(const FormDC&) = delete;
        FormDC& operator=(const FormDC&) = delete;
        CDC* operator->() const { return m_dc; }
        operator CDC*() const { return m_dc; }

    private:
        CZarnView* m_view;
        CDC* m_dc;
        FormDC* m_outer;
    };
    FormDC* m_pInnermostFormDC = nullptr;

    CRgn* PaintClipRgn() const;
    // No form keeps a DC that is about to go; those holding it get `instead`.
    void ForgetDC(CDC* dc, CDC* instead = nullptr);
    void CreateScrollBars();
    // The record scroll bar a wheel turn moves; null when the view scrolls.
    CScrollBar* WheelRecordBar();

    // 0 while a paint with a real update region runs: forms select
    // m_rgnUpdate again after clipping instead of removing the clip.
    int m_bPaintAll = 1;
    mutable CRgn m_rgnUpdate;
    int m_cxScreen = 0;
    int m_cyScreen = 0;
    CScrollBar m_wndRecordBar;
    CScrollBar m_wndRecordBar2;
    CScrollBar m_wndUnitVBar;
    CScrollBar m_wndUnitHBar;
    int m_bHasFocus = 0;
    // Wheel turns short of a whole notch, kept until they make one.
    int m_nWheelRemainder = 0;
    COleClientItem* m_pSelection = nullptr;
    CRect m_rcUpdate;
    // The least extent while the view follows a form's content.
    CSize m_minExtent{0, 0};
    void RefreshForms();
    std::unique_ptr<CZarnViewInputAids> m_inputAids;
};
