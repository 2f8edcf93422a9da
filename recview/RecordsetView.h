// The record list: the records of one record set as a datasheet, one row per
// record and one column per field, under a title row, with a blank row for a
// new record when the records may be added to. The grid keeps no copy of the
// records: it keeps the bookmark of its top row and reads the rows in sight
// from there.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/LogFont.h"
#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "platform/ui/ScrollView.h"
#include "forms/ChoiceListWnd.h"
#include "forms/DropCalendar.h"
#include "recview/RecordListPrint.h"
#include "units/SpinButton.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CCmdUI;
class CUnit;
class CDaoDatabase;
class CDaoQueryDef;
class CFont;
class CDaoRecordset;
class CViewRequest;
class CZarnDoc;
struct RecordsetDesignFields;
class CColumnWidthDrag;
class CActiveCellUnit;

class CRecordsetView : public CScrollView, public ICalendarDateSource {
    DECLARE_DYNCREATE(CRecordsetView)

public:
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kDefaultColumnWidth = 80;
    // Between a cell's edges and its text.
    static constexpr int kTextInset = 3;
    // Above this many rows a list scrolls as a large record set.
    static constexpr int kLargeRecordCount = 256;
    // "触发错误。": a trigger that could not run, on adding, changing or deleting.
    static constexpr UINT kTriggerFailedText = 542;

    CRecordsetView();
    ~CRecordsetView() override;

    // ---- the operations subclasses replace, in their order ----
    // The request of the records shown: the document's current history entry.
    virtual CViewRequest* GetViewRequest();
    // Opens the request into a dynaset and attaches it; FALSE with the reason
    // shown or in the message batch. Parameter values of a saved query (or of
    // a typed request naming its parameters) are bound, one per parameter.
    virtual BOOL OpenRequest(CViewRequest& request, BOOL reportEmpty = TRUE, BOOL addToHistory = FALSE,
                             BOOL skipSavedLayout = FALSE, const CStringArray* paramNames = nullptr,
                             const CStringArray* paramValues = nullptr);
    // Takes `recordset` (owned from here; null empties the view) and shows it;
    // the record set attached, or null when it was refused.
    virtual CDaoRecordset* AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty,
                                           CViewRequest* request, BOOL skipSavedLayout);
    virtual void PrefillNewRow() {}
    virtual int ShowRecordHint() { return 0; }
    virtual CZarnDoc* GetOwnerDoc();
    virtual BOOL IsLargeRecordset() { return m_nRecordCount > kLargeRecordCount; }
    virtual CString GetScrollTipText(int row);
    // Status pane 2: "更新" when the records may be edited, else "只读".
    virtual void ShowEditState();
    virtual void StoreLayoutInHistory();
    virtual CZarnDoc* GetRightsDoc();
    virtual BOOL HasPendingEdits();
    virtual void SetCurrentCell(int row, int column);
    virtual void SelectColumnRange(int from, int to);
    virtual void ToggleColumnSelection(int column);
    // Status pane 1: "行" row ",列" column, both from 1.
    virtual void ShowCellPosition();
    virtual void HideCellMark();
    virtual void ShowCellMark();

    // ---- the record set ----
    CDaoRecordset* GetRecordset() const { return m_pRecordset.get(); }
    void CloseRecordset();
    // Puts the record set on the current row; FALSE on the blank row or
    // when the record set cannot move there.
    BOOL MoveToCurrentRow();
    // Open, updatable, one base table, and the user's right on it allows
    // adding or changing.
    BOOL CanEditRecords();
    BOOL CanAddRecords();
    BOOL CanChangeRecords();
    BOOL CanDeleteRecords();
    BOOL IsOnNewRow() const { return m_nNewRows > 0 && m_nCurRow == m_nRecordCount - 1; }
    BOOL HasRecords() const { return m_pRecordset && m_nRecordCount - m_nNewRows > 0; }
    // The column of each field named in `names` takes the title at the same
    // place of `titles`; FALSE without a record set.
    BOOL SetFieldTitles(const CStringArray& names, const CStringArray& titles);
    void ResetContents();

    // ---- typing and committing (RecordsetViewEdit.cpp) ----
    BOOL IsColumnEdited(int column) const;
    // The text typed into a column of the current row; empty when none.
    CString GetEditText(int column) const;
    // Writes the current row: a new record on the blank row, else a change.
    // TRUE also when nothing was typed; FALSE keeps the typed texts.
    BOOL CommitRow();
    // TRUE when no typed row is left: committed, or dropped in dialog 375.
    BOOL SettlePendingRow();
    BOOL AddRecord();
    void CancelRowEdits();

    // ---- editing units and the design of the fields (RecordsetViewUnits.cpp) ----
    // The unit typing goes to in a column; null for a column not typed into.
    CUnit* GetEditUnit(int column) const;
    // The field that takes the current user's name on every add and change;
    // -1 when none.
    int GetUserNameField() const;

    // ---- the drop-downs of a cell (RecordsetViewDrop.cpp) ----
    static constexpr UINT kListButtonId = 450;
    static constexpr UINT kChoiceListId = 451;
    // The design's value list of a column's field; null when it has none.
    const CStringList* GetColumnChoices(int column) const;
    // A column whose field has a value list and takes no typed text.
    BOOL IsChoiceOnly(int column) const;
    // The button of the current cell's list or calendar, when it has one and
    // the view has the focus; with `dropNow` the drop-down opens as well.
    void ShowDropButton(BOOL dropNow);
    void HideDropButtons();
    CSpinButton& GetListButton() { return m_spinList; }
    CChoiceListWnd& GetChoiceList() { return m_wndChoiceList; }
    CSpinButton& GetCalendarButton() { return m_spinCalendar; }
    CDropCalendar& GetCalendar() { return m_wndCalendar; }
    COleDateTime GetCalendarDate() override;
    // The current cell in window coordinates; empty when it is hidden.
    CRect CurrentCellClientRect() const;

    // ---- what the list shows ----
    const CString& GetStatement() const { return m_strSql; }
    const CString& GetBaseTable() const { return m_strBaseTable; }
    // The records; the rows are these plus the blank row.
    long GetRecordCount() const { return m_nRecordCount - m_nNewRows; }
    int GetRowCount() const { return m_nRecordCount; }
    int GetNewRows() const { return m_nNewRows; }
    int GetColumnCount() const { return int(m_arrTitles.GetSize()); }
    int GetCurrentRow() const { return m_nCurRow; }
    int GetCurrentColumn() const { return m_nCurCol; }
    BOOL IsExternalSql() const { return m_bExternalSql; }
    const CStringArray& GetParamValues() const { return m_arrParamValues; }
    CString GetColumnTitle(int column) const;
    CString GetColumnFormat(int column) const;
    // The display format of a column, as the data-format command sets it.
    void SetColumnFormat(int column, const CString& format);
    int GetColumnWidth(int column) const;
    // A column's width in pixels, as the width drag and the fit command set it.
    void SetColumnWidth(int column, int width);
    BOOL IsColumnShown(int column) const
    {
        return column >= 0 && column < GetColumnCount() && m_arrVisible[column] != 0;
    }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    // The record-set field a column shows; -1 for the sequence column.
    int FieldOfColumn(int column) const { return m_bRowNumbers ? column - 1 : column; }
    // The text shown in a cell; empty outside the records.
    CString GetCellText(long row, int column) const;
    // The count is final: every record of the set is known.
    BOOL IsCountFinal() const { return !m_bCountPending; }
    // Idle time counts on in steps; TRUE while the count goes on.
    BOOL CountRecordsStep();
    // Reads of records since the list was made: what drawing costs.
    long GetRecordReads() const { return m_nRecordReads; }

    // The column's text-drawing alignment: horizontal (0, 1, 2) plus
    // vertical (0, 4, 8) flags.
    UINT GetColumnAlignment(int column) const;
    // The column's content font; an empty face is the list's own font.
    LOGFONTA GetColumnFont(int column) const;
    LOGFONTA GetColumnTitleFont(int column) const;
    // Hides the selected columns, or the current one.
    void HideColumns();
    // Re-reads the records in `order` (an ORDER BY text); FALSE with the
    // reason shown when it cannot.
    BOOL SortBy(const CString& order, BOOL fromColumn);

    // Finds a record from the current row on with the DAO find type
    // (AFX_DAO_NEXT ...) and makes it current; 1 when found. With `build`
    // the text is a value of the current column, else a condition.
    int FindRecord(const CString& text, LONG findType, BOOL build);
    // ---- saved layouts (RecordsetViewLayout.cpp, RecordsetViewListFile.cpp) ----
    // The image of the current layout in a malloc block the caller frees;
    // null and size 0 on failure.
    BYTE* LayoutToMemory(int& size);
    // Empties the view and loads the image; the block stays the caller's.
    int LayoutFromMemory(const BYTE* block, int size, CStringArray* paramTexts, CString* queryName);
    // Appends the current layout to the project's .rcl unless an entry of its
    // name (unnamed: of the request) is there.
    int AppendRecordListEntry(const CViewRequest* request);
    int RecordListNameExists(const CString& name);
    // Writes the layout again (history entry and file) when it changed.
    int SaveRecordListIfModified();
    // Opens the saved record list of that name.
    BOOL OpenRecordList(const CString& name, BOOL addToHistory);
    // Opens a request with a layout image, or plainly without one.
    BOOL OpenRequestLayout(CViewRequest& request, const BYTE* image, int size, BOOL reportEmpty);
    BOOL ReopenHistoryEntry(CViewRequest& request);
    // 33158 保存...: the list under a name, a tip and an icon (dialog 386).
    void SaveRecordListAs();
    // ---- exports (RecordsetViewExport.cpp) ----
    // Every record into a spreadsheet file: a row of the titles, then one row
    // per record, each led by its sequence number.
    BOOL WriteExcelFile(const CString& path);
    // Every record as its columns' texts run together, with CR LF after each
    // when asked.
    BOOL WriteTextFile(const CString& path, BOOL withLineBreaks);

    // ---- deleting records (RecordsetViewDelete.cpp) ----
    BOOL DeleteAllRecords();
    // ---- long-binary cells (RecordsetViewLongBinary.cpp) ----
    // The short text a long-binary value shows in its cell.
    static CString DescribeLongBinary(const BYTE* bytes, size_t length);
    // 33094: the current cell's stored object in its program.
    void OpenObject();
    // ---- properties, appearance and column fit (RecordsetViewProperties.cpp,
    // RecordsetViewAppearance.cpp) ----
    // The eight lines of 属性信息...: the list's, then the current cell's.
    void GetPropertyLines(CStringArray& lines);
    BOOL HasNoRecordset() const { return !m_pRecordset; }
    // Puts the sequence column (序号) before the fields, or takes it away.
    void ShowRowNumberColumn(BOOL on);
    BOOL HasRowNumberColumn() const { return m_bRowNumbers != 0; }
    COLORREF GetColumnBackColor(int column) const;
    const LOGFONTA& GetRowNumberFont() const { return m_fontRowNum; }
    // The width that shows a column's title and each of its texts; -1
    // without a record set.
    int MeasureColumnWidth(int column);

    CString GetListName() const { return m_strListName; }
    BOOL IsLayoutChanged() const { return m_bLayoutChanged != 0; }

    // ---- drawing and input (RecordsetViewInput.cpp) ----
    // The row and column under a point of the window; FALSE in the title
    // row, the band, below the last row or right of the last column.
    BOOL HitTestCell(CPoint point, int& row, int& column) const;
    int GetRowNumberWidth() const { return m_nRowNumWidth; }
    // Whole rows that fit below the title row.
    int PageRows() const;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    // A press on a column's right border in the title row drags its width.
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The visible column whose right border is under a point of the title
    // row; -1 when none.
    int SizingColumnAt(CPoint point) const;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    // Menu 329, or 408 on a long-binary column; from the keyboard (a point
    // outside the screen) at the window's centre.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

    void OnDraw(CDC* pDC) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // One row a message, down or up (RecordsetViewScroll.cpp).
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    // ---- printing (RecordsetViewPrint.cpp) ----
    // The rows of the records as a table of their fields, all or a range,
    // with the titles and the grid chosen in print dialog 332.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    // The print job of a command (57607, or 33100 without the dialog); the
    // pages printed, -1 when none.
    int PrintWithCommand(UINT command);
    // Dialog 332 for the preview, then the preview over the main window.
    BOOL DoPrintPreview();
    CPreviewView* GetPreview() const { return m_pPreview; }
    const RecordListPrint& GetPrintState() const { return m_print; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // A changed layout is saved before the window goes.
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // The caret comes back to the cell being typed into.
    void OnSetFocus(CWnd* pOldWnd) override;
    // Per column, 1 when the current row's value was typed over, and the
    // typed text.
    CWordArray m_arrEdited;
    CStringArray m_arrEditTexts;
    // The objects inserted into the current row, by field.
    std::map<int, COleVariant> m_rowObjects;
    // The current row's record as shown before anything was typed into it,
    // by bookmark and fingerprint (0 for none): a commit over a record
    // another program changed since then is refused.
    COleVariant m_shownBookmark;
    size_t m_shownRecord = 0;
    // The record the set stands on taken as the current row's shown one,
    // unless edits are pending: they were typed over what showed before.
    void KeepShownRecord();
    // The same for the current row, the set moved there and back.
    void KeepCurrentRowShown();
    // FALSE when the set stands on the shown record and that changed since.
    BOOL ShowsStoredRecord();
    // The row's edits dropped, its record shown as stored, and why told.
    void RefuseChangedElsewhere();
    // One edit flag and text per column.
    void SizeEditArrays();
    // The column's unit shows `text` with its caret at the end.
    void SetUnitText(int column, const CString& text);

    // The current cell in the drawing's coordinates; empty when the list is
    // empty or the current column is hidden.
    CRect CurrentCellRect() const;
    // Makes a row current and scrolls it into sight.
    void GoToRow(int row);
    // Reads on until at least `records` are known (or all there are).
    void KnowRecords(long records);
    void FinishCount();

    // The columns, one entry each.
    CUIntArray m_arrWidths;
    CWordArray m_arrVisible;
    CStringArray m_arrTitles;
    CStringArray m_arrFormats;
    CWordArray m_arrDaoTypes;

    int m_bLayoutChanged = 0;
    int m_nRowHeight = kDefaultRowHeight;
    int m_nTitleHeight = kDefaultRowHeight;
    int m_nTopRow = 0;
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    std::unique_ptr<CDaoRecordset> m_pRecordset;
    CString m_strSql;
    int m_nCreatorRights = 0;
    int m_bRowNumbers = 0;
    int m_nOpenOptions = 0;
    int m_nSourceKind = 255;

    // The saved list's name, and the content fonts, one per column, as
    // stored (the 60 bytes each).
    CString m_strListName;
    std::vector<LOGFONTA> m_arrFonts;
    // One keyboard layout per field, kept as stored.
    CDWordArray m_arrKeyboards;

private:
    // ---- for the view's own files (recview/RecordsetView_p.h) ----
    virtual void TakeFocus() {}
    virtual void OnLargeVScroll(UINT code, UINT pos);
    // FALSE when the current user holds no access to the table.
    virtual BOOL CanAccessTable(const CString& table);
    // Empties the view, as a failed open does.
    void EmptyView();
    // Sets the base table from the fields' source tables and checks the
    // user's access to every table the fields come from; FALSE refuses.
    BOOL CheckTableAccess();
    // "你无权访问“name”。" into the message batch.
    static void ReportNoRight(const CString& name);
    // A field column of a row that may be added or changed.
    BOOL IsColumnEditable(int column);
    // The typed text of a column is a value of its field; else the refusal,
    // naming the field, is shown and FALSE: the caret stays, the text too.
    BOOL AcceptEditedCell(int column);
    BOOL ChangeRecord();
    // Dialog 375 with why the row was refused; TRUE when its edits were
    // dropped.
    BOOL ShowRowFailure(const CString& detail, const CString& message);
    void ClearRowEdits();
    // Per record-set field, the design's name, kind, format, further flag,
    // value list, free typing, user-name and no-edit flags, matched by the
    // fields' source fields; FALSE (all empty) when the design does not
    // define every field. With `applyFormats` the design formats become the
    // columns' formats.
    BOOL MatchDesignFields(BOOL applyFormats);
    // One unit per column of a list whose records may be edited, of the
    // kind of the column's field; FALSE when none were built.
    BOOL CreateEditUnits();
    // A view's list: every unit takes the type of its field's design kind.
    BOOL CheckViewFieldKinds();
    void DeleteEditUnits();
    // The column's unit takes the column's font and colours.
    void FormatColumnUnit(int column);
    // A date column's typed text follows the column into `newFormat`.
    void ReformatDateEdit(const CString& newFormat);
    BOOL HasColumnSelection() const;
    void ShowAllColumns();
    // Sorts by the current column's field.
    void SortByCurrentColumn(BOOL descending);
    // Stores or loads one layout image; 1 on success. A failed load leaves
    // the view empty with the reason in the message batch.
    int SerializeLayout(CArchive& ar, CStringArray* paramTexts, CString* queryName);
    // Finds an entry by name, or by request for an empty name, and loads it.
    int LoadRecordList(const CString& name, const CViewRequest* request, CStringArray* paramTexts,
                       CString* queryName);
    // Each deleted record of a table with delete triggers goes through its
    // trigger check; a refused record stays. FALSE when a deletion failed.
    BOOL DeleteCurrentRecord();
    // `count` records from the current one on; a negative count: to the last.
    BOOL DeleteFromCurrent(int count);
    // Reads the records again from the first, the typed row dropped.
    void RereadRecords();
    // The records of a saved query, of a statement given parameter values
    // or of one with its own order, read from the statement again, in
    // `order` when it is not empty
    // (RecordsetViewReopen.cpp); FALSE when it cannot.
    BOOL ReopenWithOrder(const CString& order);
    // The order a saved query's loaded layout keeps in place of the query's
    // own; empty when it keeps none.
    CString KeptQueryOrder() const;
    BOOL IsOpenedOnQueryDef();
    // The list's statement orders its rows itself (a typed ORDER BY, or a
    // saved list's kept order): a new order replaces it.
    BOOL HasOwnOrder() const;
    // The statement with the order the rows are shown in, as the saved
    // layout keeps it: reopened, the list comes back sorted. The statement
    // itself keeps its own order, which a refresh goes back to.
    CString StatementInShownOrder();
    // The records read again shown from the first row.
    void ShowRereadRecords();
    // 插入新对象 (57856): a chosen file becomes the object of the current
    // cell, a field of the OLE object kind; it is written with the row.
    BOOL CanInsertObject();
    BOOL InsertObject();
    // The object inserted into the column's field of the current row and
    // not yet written; null for none.
    const COleVariant* RowObject(int column) const;
    // Typing in the current column takes the keyboard layout kept for its
    // field; the layout left behind is kept for the field left.
    void SwitchColumnKeyboard();
    // The visible column whose cells span the client x; -1 for none.
    int ColumnAtX(int clientX) const;
    // The pointer's shape at a point of the window, and its hint in the
    // status bar (RecordsetViewHover.cpp).
    void ShowPointerAt(CPoint point);
    // The pointer's shape and hint follow a move made by a key.
    void RefreshHover();
    // The print settings kept under the list's name: stored as a job is
    // prepared, applied as the list opens.
    void KeepPrintSettings();
    void ApplyPrintSettings();
    // Default columns: one per field, named and titled by the field.
    void BuildDefaultColumns();
    // Date columns start wide enough for a date's text in the list's font,
    // and for the text of the record the list opens on.
    void WidenDateColumns();
    // The right of the current user on `table`.
    WORD RightOnTable(const CString& table);

    // The columns, one entry each, beside the widths, flags, titles,
    // formats and types above.
    CDWordArray m_arrTextColors;
    CDWordArray m_arrBackColors;
    CDWordArray m_arrTitleColors;
    CStringArray m_arrFieldNames;
    CUIntArray m_arrShowText;
    CUIntArray m_arrHAlign;
    CUIntArray m_arrVAlign;
    CDWordArray m_arrRequired;
    CDWordArray m_arrSizes;
    CUIntArray m_arrSelected;

    int m_nFirstCol = 0;
    CString m_strBaseTable;
    CString m_strSourceView;
    COleVariant m_varFirst;
    int m_nRecordCount = 0;
    // The order the rows were last read again from the statement in; empty
    // for the statement's own.
    CString m_strReopenedOrder;
    CStringArray m_arrParamValues;
    // The names the values of a typed statement were bound to.
    CStringArray m_arrParamNames;
    int m_nNewRows = 0;
    int m_bExternalSql = 0;
    int m_nRowNumWidth = 0;
    int m_nCellMarkShown = 0;
    // The current user's right on the base table, read when it is set.
    WORD m_nBaseRight = 0;

    // The saved list's tip, icon and statement, and the title fonts, one per
    // column, as stored.
    CString m_strListTip;
    CString m_strListSql;
    WORD m_nListIcon = 1;
    std::vector<LOGFONTA> m_arrTitleFonts;
    LOGFONTA m_fontRowNum{};
    COLORREF m_clrRowNum = 0;
    int m_bShowLobText = 0;
    // The field whose keyboard layout is in use; -1 for none.
    int m_nKeyboardCol = -1;

    void MapExportCommands();
    void OnExcelExport();
    void OnUpdateExcelExport(CCmdUI* pCmdUI);
    void OnSaveAsExcelFile();
    void OnSaveAsTextFile();
    void OnUpdateExportRecords(CCmdUI* pCmdUI);
    friend class CRecordListExport;
    // Loads the layout saved for the request, keeping the parameter values;
    // FALSE when there is none.
    BOOL LoadRequestLayout(const CViewRequest& request);
    // The loaded layout has one column per field (and the sequence column)
    // of the field's type.
    BOOL LayoutFitsRecordset();
    void SerializeColumns(CArchive& ar);
    // Empties what a loaded layout set beyond the columns.
    void ResetLayoutState();
    // The font of default columns and of the row numbers.
    static LOGFONTA DefaultListFont();
    void LoadColumns(CArchive& ar);
    void SerializeParams(CArchive& ar, CStringArray* paramTexts, CString* queryName);
    // Opens the record set of a saved list (its query with the parameter
    // texts, else its statement) and attaches it.
    BOOL OpenListRecordset(const CString& queryName, const CStringArray& paramTexts, CViewRequest* request,
                           BOOL reportEmpty);
    // The navigator's item after a save: renamed, added or its icon set.
    void UpdateNavigatorAfterSave(const CString& oldName, WORD oldIcon);
    // The statement and record set of a request; null with the reason shown.
    CDaoRecordset* OpenRequestRecordset(CZarnDoc& doc, CViewRequest& request, const CStringArray* paramNames,
                                        const CStringArray* paramValues);
    BOOL BindQueryParameters(CDaoQueryDef& query, const CStringArray* paramNames, const CStringArray& values);
    CDaoRecordset* OpenWithStoredTexts(CDaoQueryDef& query, const CStringArray& paramTexts);
    void BoundParameterTexts(CDaoDatabase& db, const CString& queryName, CStringArray& texts);
    // ---- alignment, font, sort dialog, page setup, clipboard and undo
    // (RecordsetViewLookCommands.cpp) ----
    void MapLookCommands();
    // The selected columns, else the current one.
    std::vector<int> TargetColumns() const;
    void InvalidateColumn(int column);
    void OnAlignment(UINT id);
    void OnUpdateAlignment(CCmdUI* pCmdUI);
    // 33028: the content font and text colour of the target columns.
    void OnContentFont();
    // 33042: the order from sort dialog 348.
    void OnSortDialog();
    void OnPageSetup();
    BOOL ClipboardGoesElsewhere() const;
    BOOL TakesPaste();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // 57643 and 33070: drops the current row's typed values.
    void OnUndoRow();
    void OnUpdateUndoRow(CCmdUI* pCmdUI);

    void MapDeleteCommands();
    void OnDeleteRecord();
    void OnDeleteAllRecords();
    void OnDeleteRecords();
    void OnUpdateDeleteRecord(CCmdUI* pCmdUI);
    void OnUpdateDeleteRecords(CCmdUI* pCmdUI);
    // Deletes up to `count` records from the record set's current one, in
    // dialog 311 when `withProgress`; the records deleted.
    int DeleteRun(int count, BOOL withProgress, BOOL& ok);
    // After records went: the first record at the top and current, the
    // deletion reported, the grid refreshed when it failed.
    void ShowAfterDeletion(int deleted, BOOL ok);
    void MapLongBinaryCommands();
    void OnInsertObject();
    void OnUpdateInsertObject(CCmdUI* pCmdUI);
    // A column whose cells show text: long-binary ones their descriptions
    // while those are asked for.
    BOOL ShowsCellText(int column) const;
    BOOL IsDescribedColumn(int column) const;

    // ---- commands (RecordsetViewCommands.cpp) ----
    void MapRecordCommands();
    void OnFirstRecord();
    void OnPrevRecord();
    void OnNextRecord();
    void OnLastRecord();
    void OnAddRecord();
    void OnUpdateAddRecord(CCmdUI* pCmdUI);
    void OnUpdateRecordBack(CCmdUI* pCmdUI);
    void OnUpdateRecordOn(CCmdUI* pCmdUI);
    void OnUpdateHideColumns(CCmdUI* pCmdUI);
    void OnUpdateShowColumns(CCmdUI* pCmdUI);
    int FindRowNumber(const CString& text);
    // Reads the records again; a typed row is committed first.
    void OnRefresh();
    void OnUpdateRefresh(CCmdUI* pCmdUI);
    // 33030: the row and title heights through dialog 330.
    void OnRowHeight();
    void OnUpdateRecordsetOpen(CCmdUI* pCmdUI);
    // 33029: the current column's display format through dialog 331, or
    // 380 for a yes/no column.
    void OnDataFormat();
    void OnUpdateDataFormat(CCmdUI* pCmdUI);
    // 33078: the column titles through dialog 387.
    void OnColumnTitles();
    void OnSortAscending();
    void OnSortDescending();
    void RestoreOrder(const CString& order);
    void ReportSortRefused(const CString& order, BOOL fromColumn);

    // The design of each record-set field (MatchDesignFields).
    void ClearDesignFields();
    std::unique_ptr<RecordsetDesignFields> m_design;
    std::vector<std::unique_ptr<CUnit>> m_arrEditUnits;
    // A stored value as its cell shows it.
    CString ValueText(int column, const COleVariant& value) const;
    // The format a column's values show through: its unit's, or a floating
    // column's default one.
    CString ShownFormat(int column) const;
    // The format a column's unit takes: a yes/no column without its two
    // words takes the words its value is read with.
    CString UnitFormat(int column) const;
    // The typed character goes into the column's unit; the first one of a
    // column not yet typed into starts from an empty text (a yes/no unit
    // from the cell's word, which a key switches).
    void TypeIntoUnit(CUnit& unit, UINT nChar);
    // The current user's name into the user-name field of the record being
    // written.
    void WriteUserName();
    void OnChoiceListPick();
    void OnCalendarSelect();
    // The current cell takes `text` as if typed.
    void PutEditText(const CString& text);
    CSpinButton m_spinList;
    CChoiceListWnd m_wndChoiceList;
    CSpinButton m_spinCalendar;
    CDropCalendar m_wndCalendar;

    BOOL WriteRow(BOOL adding);
    BOOL WriteEditedFields(BOOL adding);
    CString FieldDefaultText(int column) const;
    int FieldScale(int column) const;
    // A required date without a default, which a new record's empty cell
    // fills with the present moment.
    BOOL TakesNowWhenEmpty(int column);
    void CancelPendingUpdate();
    void ReturnToRecord(const COleVariant& bookmark);
    void OnCommitRow();
    void OnUpdateCommitRow(CCmdUI* pCmdUI);
    // The first bookmark and the records known so far: a table knows its
    // count, other sets are counted on as rows come into sight. FALSE when
    // there are no records.
    BOOL ReadRecordCount();
    BOOL ReadRows(BOOL reportEmpty);
    void UpdateScrollSizes();
    int ColumnLeft(int column) const;
    int TotalWidth() const;

    // 33080 添加到...: dialog 393 with the list's records from its current one.
    void OnAddTo();
    void OnUpdateAddTo(CCmdUI* pCmdUI);
    void MapListCommands();
    void OnProperties();
    void OnCloseList();
    void OnFindDialog();
    void OnTrendChart();
    void OnUpdateTrendChart(CCmdUI* pCmdUI);
    // 打印 and 打印预览: a printer and records to print.
    void OnUpdatePrint(CCmdUI* pCmdUI);
    void MapAppearanceCommands();
    void MarkAppearanceChanged();
    void OnBackColour();
    void OnTitleFont();
    void OnRowNumberFont();
    void OnRowNumberColumn();
    void OnUpdateRowNumberColumn(CCmdUI* pCmdUI);
    void OnLobText();
    void OnUpdateLobText(CCmdUI* pCmdUI);
    void OnFitColumn();
    // The tip beside a dragged thumb: the row it would show.
    void ShowScrollTip(int row);
    void HideScrollTip();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintFromPreview();
    BOOL RunPrintDialog(BOOL preview);
    CPreviewView* m_pPreview = nullptr;
    void PrintRows(CDC* dc, int firstRow, int endRow, const RecordListPrint::Slice& slice);
    CString PrintCellText(int row, int column) const;
    RecordListPrint m_print;
    UINT m_nPrintCommand = 0;
    // The band's width for the rows in sight; TRUE when it changed.
    BOOL CalcRowNumberWidth();
    // Scrolls until the current cell is in sight.
    void EnsureCurrentCellShown();
    void MoveToCell(int row, int column);
    void DrawRowNumbers(CDC* pDC, const CRect& area, const CPoint& scroll);
    void DrawCellMark(CDC* pDC);
    void DrawTitles(CDC* pDC, const CRect& area);
    void DrawRows(CDC* pDC, const CRect& area, long first, long last);
    void DrawColumnSelection(CDC* pDC, const CRect& area);

    // ---- column width drag (RecordsetViewColumnDrag.cpp) ----
    friend class CColumnWidthDrag;
    std::unique_ptr<CColumnWidthDrag> m_drag;

    // ---- the unit drawn on the cell being typed into (RecordsetViewCellUnit.cpp) ----
    friend class CActiveCellUnit;
    std::unique_ptr<CActiveCellUnit> m_cellUnit;

    BOOL m_bCountPending = FALSE;
    mutable long m_nRecordReads = 0;
};
