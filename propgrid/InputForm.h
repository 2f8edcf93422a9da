// CInputForm: the designer's property grid. Two columns, label and value;
// every row is one property of what the designer works on. All cells are
// drawn through two reused text units (the editor for the current value, the
// painter for the rest) rather than a window per cell; the row tables are
// built once and only their texts and flags change afterwards.
#pragma once

#include "forms/ChoiceListWnd.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"
#include "propgrid/ConnTableFields.h"
#include "propgrid/InputCell.h"
#include "propgrid/RowSetTexts.h"
#include "units/SpinButton.h"

#include <functional>
#include <initializer_list>
#include <memory>

class CFormList;
class CMaxLengthTextUnit;
class CTableForm;
class CUnitField;
class CZarnDoc;
struct FieldDefinition;
struct StatUnitType;

// What the rows describe.
enum InputObjectKind : int {
    kObjectNone = 0,
    kObjectTableUnit = 1,
    kObjectRelation = 2,
    kObjectQuery = 3,
    kObjectViewUnit = 4,
    kObjectTrigger1 = 5,
    kObjectTrigger2 = 6,
    kObjectEventUnit = 7,
    kObjectStatUnit = 8,
    kObjectPageHeader = 9,
    kObjectPageFooter = 10,
};

// The rows of a relation, of a first-kind and of a second-kind trigger.
enum RelationGridRow : int { kRelNumber = 0, kRelName, kRelMainTable, kRelMainKeys, kRelForeignTable,
                             kRelForeignKeys, kRelCorrespondence, kRelCascadeDelete, kRelCascadeUpdate };
enum Trigger1GridRow : int { kT1Number = 0, kT1Name, kT1Type, kT1ActiveTable, kT1PassiveTable, kT1FieldKind,
                             kT1ActiveValue, kT1PassiveField, kT1Result, kT1AutoAdd, kT1Protect, kT1AlarmCondition,
                             kT1AlarmText, kT1RowCount };
enum Trigger2GridRow : int { kT2Number = 0, kT2Name, kT2Type, kT2ActiveTable, kT2ActiveCondition, kT2ActiveText,
                             kT2ActiveUpdate, kT2ActiveMust, kT2ActiveCheck, kT2PassiveTable, kT2PassiveCondition,
                             kT2PassiveText, kT2PassiveUpdate, kT2PassiveMust, kT2PassiveCheck, kT2Protect,
                             kT2Priority, kT2IndirectMask, kT2RowCount };

// The rows of a view's unit.
enum ViewGridRow : int { kViewKind = 0, kViewUnitType, kViewNumber, kViewSourceTable, kViewSourceField, kViewFieldType,
                         kViewLength, kViewDictTable, kViewDictKey, kViewDictText, kViewAutoUser, kViewFillTable,
                         kViewImportTable, kViewImportCondition, kViewImportField, kViewFormula, kViewFormat,
                         kViewPlaceholder, kViewEditMode, kViewPrintOutput, kViewListEdit, kViewUnitTip, kViewItemTip,
                         kViewRowCount };

// The rows of an event's unit.
enum EventGridRow : int { kEvType = 0, kEvSubtype, kEvUnitType, kEvNumber, kEvTable, kEvField, kEvFieldType, kEvLength,
                          kEvDictTable, kEvDictKey, kEvDictText, kEvAutoUser, kEvFormula, kEvFormat, kEvPlaceholder,
                          kEvEditMode, kEvPrintOutput, kEvSyncPrint, kEvExecPrompt, kEvListEdit, kEvSuppress,
                          kEvUnitTip, kEvItemTip, kEvRowCount };

// The rows of a single-query statistics unit.
enum SingleStatGridRow : int { kSsKind = 0, kSsUnitType, kSsNumber, kSsTable, kSsContent, kSsCondition, kSsGrouping,
                               kSsOrder, kSsFormula, kSsChart, kSsChartType, kSsFieldType, kSsFormat, kSsPrintOutput,
                               kSsCustomCondition, kSsUnitTip, kSsItemTip, kSsRowCount };

// The rows of a unit of a view over source fields (kind word 0x1300).
enum SourceFieldGridRow : int { kSfUnitType = 0, kSfNumber, kSfTable, kSfField, kSfFieldType, kSfLength, kSfFormat,
                                kSfPlaceholder, kSfFormula, kSfConnect, kSfFilter, kSfAutoUser, kSfEditMode,
                                kSfListEdit, kSfUnitTip, kSfItemTip, kSfRowCount };

// The rows of a unit of a page header or footer.
enum PageBandGridRow : int { kPbBand = 0, kPbItemKind, kPbFormat, kPbFirstPage, kPbRowCount };

// The rows of a multi-query statistics unit.
enum MultiStatGridRow : int { kMsKind = 0, kMsUnitType, kMsNumber, kMsTable, kMsContent, kMsFunction, kMsCondition,
                              kMsFormula, kMsChart, kMsChartType, kMsInputList, kMsVarType, kMsFormat, kMsUnitTip,
                              kMsItemTip, kMsRowCount };

// The rows of a classified statistics unit.
enum ClassifiedStatGridRow : int { kCsKind = 0, kCsUnitType, kCsNumber, kCsTable, kCsContent, kCsCondition,
                                   kCsGrouping, kCsOrder, kCsFormula, kCsFieldType, kCsFormat, kCsConstraint,
                                   kCsPrintOutput, kCsCustomCondition, kCsUnitTip, kCsItemTip, kCsRowCount };

// The rows of the statistics over a connect string: single query, multi
// query and classified.
enum ExtSingleStatGridRow : int { kXsKind = 0, kXsConnect, kXsUnitType, kXsNumber, kXsTable, kXsContent,
                                  kXsCondition, kXsGrouping, kXsOrder, kXsFormula, kXsChart, kXsChartType,
                                  kXsFieldType, kXsFormat, kXsCustomCondition, kXsUnitTip, kXsItemTip, kXsRowCount };
enum ExtMultiStatGridRow : int { kXmKind = 0, kXmConnect, kXmUnitType, kXmNumber, kXmTable, kXmContent, kXmCondition,
                                 kXmFormula, kXmChart, kXmChartType, kXmVarText, kXmVarType, kXmFormat, kXmUnitTip,
                                 kXmItemTip, kXmRowCount };
enum ExtClassifiedStatGridRow : int { kXcKind = 0, kXcConnect, kXcUnitType, kXcNumber, kXcTable, kXcContent,
                                      kXcCondition, kXcGrouping, kXcOrder, kXcFormula, kXcFieldType, kXcFormat,
                                      kXcCustomCondition, kXcUnitTip, kXcItemTip, kXcRowCount };

// The field rows of a table's unit.
enum FieldRow : int {
    kRowUnitKind = 0,
    kRowNumber,
    kRowFieldName,
    kRowFieldType,
    kRowLength,
    kRowKey,
    kRowRequired,
    kRowZeroLength,
    kRowRule,
    kRowRuleText,
    kRowDefault,
    kRowAutoNumber,
    kRowFormat,
    kRowPlaceholder,
    kRowListEdit,
    kRowUnitTip,
    kRowTableTip,
    kRowRecordRule,
    kRowRecordRuleText,
    kFieldRowCount
};

class CInputForm : public CWnd {
public:
    static constexpr UINT kGridId = 399;
    static constexpr UINT kScrollBarId = 395;
    static constexpr UINT kDropButtonId = 401;
    static constexpr UINT kChoiceListId = 402;
    static constexpr COLORREF kFocusLabelBack = 0x7D0000;

    CInputForm();
    ~CInputForm() override;

    BOOL Create(UINT id, CWnd* parent, const RECT* rect = nullptr);
    void Clear();
    void UpdateScrollBar(BOOL place);
    void PlaceChoiceButton();
    void ScrollToRow(int row);
    BOOL IsModified() const { return m_bModified; }
    BOOL IsActive() const { return m_bActive; }
    int GetObjectKind() const { return m_nObjectKind; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetLabelWidth() const { return m_nLabelWidth; }
    int GetTopRow() const { return m_nTopRow; }
    int GetCurrentRow() const { return m_nCurRow; }
    int GetRowsShown() const { return m_nRows; }
    BOOL HasFocusFlag() const { return m_bFocused; }
    CScrollBar& GetScrollBarCtrl() { return m_scrollBar; }
    CSpinButton& GetDropButton() { return m_dropButton; }
    CChoiceListWnd& GetChoiceList() { return m_choiceList; }
    BOOL IsOwnEditor(const CWnd* wnd) const { return wnd == this; }
    BOOL GetHelpTopic(int* id) const;

    // The shown rows' cells; the value of a row and whether it is enabled.
    InputCell* Cells() { return m_pCells; }
    CString GetValue(int row) const;
    BOOL IsRowEnabled(int row) const;
    // The text the editor holds for the current row.
    CString GetEditorText() const;
    // The colours a cell is drawn with (background, text), as DrawCell does.
    void GetCellColours(int row, int column, COLORREF* back, COLORREF* text) const;

    // ---- editing and commit ---------------------------------------------
    virtual BOOL CommitEdit();
    BOOL SetValue(int cellIndex, const CString& text);
    BOOL ClearValue(int cellIndex) { return SetValue(cellIndex, CString()); }
    virtual BOOL CanTypeInCell(int cellIndex);
    int GetMaxTextLength() const;
    BOOL IsPlaceholderRow() const;
    BOOL CanCut();
    BOOL CanPaste();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Takes the choice at `index` of the current row's list, as a pick in the
    // drop-down list does.
    void PickChoice(int index);
    // Who takes the committed edits of a form's unit: the form's own apply,
    // installed by the program; FALSE when nothing was applied.
    void SetUnitCommitter(std::function<BOOL(CInputForm&)> committer) { m_unitCommitter = std::move(committer); }
    // Who takes the committed rows of a definition-list item (relation,
    // query, trigger); FALSE when nothing was stored.
    void SetListCommitter(std::function<BOOL(CInputForm&)> committer) { m_listCommitter = std::move(committer); }
    // Who moves the definition list's selection a row down (+1) or up (-1)
    // for Shift+arrow; FALSE when no list view shows the item's list.
    void SetListRowMover(std::function<BOOL(int step)> mover) { m_listRowMover = std::move(mover); }
    // The document of the project window's current view; null for none.
    void SetDocumentSource(std::function<CZarnDoc*()> source) { m_documentSource = std::move(source); }
    CZarnDoc* GetDocument() const { return m_documentSource ? m_documentSource() : nullptr; }
    // A formula built for the shown unit goes into its formula row.
    BOOL SetUnitTextRow(const CString& text);
    // The shown form went away.
    void ForgetShownForm()
    {
        m_pForm = nullptr;
        m_nUnit = -1;
    }
    int GetSubkind() const { return m_nSubkind; }

    // ---- definition-list items ------------------------------------------
    // `row` holds the 1-based row number as text, then the item's cells.
    void ShowRelationItem(const CStringArray& row, BOOL numberOnly);
    void ShowQueryItem(const CStringArray& row, BOOL numberOnly);
    void ShowTrigger1Item(const CStringArray& row, BOOL numberOnly);
    void ShowTrigger2Item(const CStringArray& row, BOOL numberOnly);
    // The item's cells as edited; FALSE when nothing changed or another row
    // number is shown.
    BOOL GetRelationItem(int number, CStringArray& cells);
    BOOL GetQueryItem(int number, CStringArray& cells);
    BOOL GetTrigger1Item(int number, CStringArray& cells);
    BOOL GetTrigger2Item(int number, CStringArray& cells);
    // The number of the list row shown (the value of row 0).
    int GetShownItemNumber() const;

    // ---- the help line ----------------------------------------------------
    // Shows the row's help in the main window's status bar.
    virtual void GetHelpText(int row);
    // The help text of a row of what is shown; FALSE for none.
    BOOL HelpTextOf(int row, CString* text) const;

    // ---- lookups ------------------------------------------------------------
    BOOL LoadLookupFields(const CString& table);
    const CStringArray& LookupNames() const { return m_lookupNames; }
    const CWordArray& LookupTypes() const { return m_lookupTypes; }
    const CDWordArray& LookupSizes() const { return m_lookupSizes; }
    int GetStatFormPosition(CFormList* list, CTableForm* form) const;
    const ConnTableFields& GetConnFields() const { return m_connFields; }
    void OfferConnFieldNames();

    // ---- the field rows of a table's unit -------------------------------
    // Fills the rows for the unit bound through `slot` (a binding pointer
    // that may hold null); `texts` holds the table's tip and record rule.
    void ShowUnitProperties(CUnitField** slot, BOOL unitEmpty, int unitIndex, CTableForm* form, BOOL force,
                            CFormList* texts = nullptr);
    // Writes the rows back into the binding, making one when the slot is
    // empty; 0 when nothing was to be done.
    int ApplyEdits(CUnitField** slot, BOOL force, CFormList* texts = nullptr);
    void ResetUnitRows(int number);
    void FillFormatChoices(int cellIndex, int fieldKind, BOOL redraw, BOOL withDefault);
    void RefreshFieldFormatRow(int fieldKind, BOOL redraw);
    BOOL IsKeyMarked() const;
    void CommitFieldType(int fieldKind);
    CTableForm* GetShownForm() const { return m_pForm; }
    int GetShownUnit() const { return m_nUnit; }
    // Shows a unit of a view, statistics, event or page band item of the
    // given object kind and item kind word through that kind's filler.
    void ShowOtherUnitProperties(int kind, int subkind, int unitIndex, CTableForm* form, BOOL force,
                                 CUnitField** slot = nullptr, CFormList* texts = nullptr);
    // The text a row shows when it is not being edited: a connect string
    // with its password masked, any other row as it holds it.
    CString GetShownText(int row) const;
    // The row table of an object kind and subkind; -1 for none.
    static int RowTableOf(int kind, int subkind);
    // The [table].[field] entries of every project table the table text names
    // (of all tables when it names none), their own types in m_statFieldTypes.
    void FillStatFieldChoices(CStringList* list, const CString& tableText);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    UINT OnGetDlgCode() override;

    virtual void BuildRowTables();
    void BuildFieldRows(InputRowTable& table);
    void BuildListItemRows();
    // The label column's width for the width of "长" in the cells' font.
    virtual int LabelWidthFor(int charWidth) const { return 5 * charWidth; }
    // Offers the current value cell's choices through the drop button.
    virtual void OfferChoices();

    // What a one-row variant of the grid works on.
    void ShowRowTable(InputRowTable& table);
    InputCell& CurrentValueCell() { return m_pCells[m_nCurRow * 2 + 1]; }
    void ShowChoiceButton(CPoint at, CStringList* choices, CStringArray* hints);
    CRect GetCellRect(int row, int column) const;
    void DrawCells(CDC* dc);
    void StoreEditorText();
    void SetEditorText(const CString& text);

    CWnd* m_pOwnerWnd = nullptr;
    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    int m_nObjectKind = kObjectNone;

private:
    // Geometry and drawing.
    BOOL HitTest(CPoint point, int* row, int* column) const;
    CRect GetEmptyAreaRect() const;
    void DrawGrid(CDC* dc);
    int DrawCell(CDC* dc, int row, int column, BOOL usePainter);
    void RedrawCell(int row, int column);
    // Draws the value being edited, keeping its text and caret.
    void RedrawEditor(CDC* dc);
    void PlaceCaret(CDC* dc);
    void SetCurrentCell(int row, int column, BOOL force);
    // Shift+arrow: TRUE for every such key, which never reaches the editor.
    BOOL HandleShiftArrow(UINT key);
    // The shown form applies the grid's edits and moves its active unit.
    BOOL MoveShownFormByKey(UINT key);
    int VisibleRowCount() const;
    void ShowAllRows(BOOL show);
    void SwitchRowSet(int kind, InputRowTable* table, int subkind = -1);
    // Choices.
    void OnChoicePicked();
    void CommitTableUnitChoice(int row, int index);
    void CommitKeyChoice(const CString& picked);
    void CommitConnFieldName(const CString& name);
    // Shows a unit of a view, statistics, event or page band form; FALSE for
    // a unit of a table's form.
    BOOL ShowUnitOfOtherForm(CUnitField** slot, int unitIndex, CTableForm* form, BOOL force, CFormList* texts);
    // View rows.
    void BuildViewRows(InputRowTable& table);
    void ShowViewProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form, int previousSubkind,
                            BOOL force, CFormList* texts);
    int ApplyViewEdits(CUnitField** slot, CFormList* texts);
    void CommitViewChoice(int cellIndex, const CString& chosen, const CString& before);
    void OfferViewChoices(CPoint at, InputCell& cell, int cellIndex);
    void CollectFillTableCandidates();
    void FillFillTableChoices();
    void ShowViewFieldDefinition(int lookup);
    void ShowViewFieldUnit(const CUnitField& field, int number, CTableForm* form);
    void ShowViewCalculatedUnit(const CUnitField& field);
    void RebuildImportChoices();
    void CutToTwoRows();
    void ShowEveryRow();
    BOOL IsRecordBoundShown() const;
    // The position of a type name among the 15 own field types; -1 when absent.
    int OwnTypeIndex(const CString& name) const;
    // The number typed in `row` into *number unless above `maximum`, which
    // is refused with the range message and the row shows *number again.
    static constexpr int kMaxBoundedNumber = 10000;
    BOOL TakeBoundedNumber(int row, int* number, int maximum = kMaxBoundedNumber);
    // Event rows.
    void BuildEventRows(InputRowTable& table);
    void ShowEventProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form, BOOL force,
                             CFormList* texts);
    int ApplyEventEdits(CUnitField** slot, CFormList* texts);
    void CommitEventChoice(int cellIndex, const CString& chosen);
    void OfferEventChoices(CPoint at, InputCell& cell, int cellIndex);
    void ResetEventFieldRows(BOOL tableAndField);
    void SetEventRow(int row, BOOL enabled, BOOL empty);
    void ClearEventDefinitionRows();
    BOOL IsSyncPrintOffered();
    void ShowEventValueUnit(const CUnitField& field);
    void ShowEventConditionUnit(const CUnitField& field);
    void ShowEventLabelRows();
    void ShowEventUnboundRows(BOOL unitEmpty, BOOL conditional, int number);
    void ShowEventFieldDefinition(int lookup);
    void CommitEventKind(const CString& subtype, BOOL conditional);
    void CommitEventUnitType(const CString& chosen, BOOL conditional);
    // Writes the rows of a unit of a view, statistics, event or page band
    // item back through that kind's applier.
    int ApplyOtherUnitEdits(CUnitField** slot, CFormList* texts);
    // The statistics rows' typing, offers and picks, by subkind.
    BOOL CanTypeInStatCell(int row, const InputCell& cell) const;
    void OfferStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void CommitStatChoice(int cellIndex, const CString& picked, int index);
    // Switches to a unit kind's row table unless it is shown with the same
    // item family; FALSE when the same unit is shown again unforced.
    BOOL EnterUnitRowSet(int kind, int table, BOOL sameFamily, CTableForm* form, int number, BOOL force,
                         BOOL* switched);
    // The editor takes the current row's text and the rows are drawn.
    void FinishUnitRows(BOOL switched);
    // A label's rows: the first `count` only.
    void ShowLabelRows(int count, BOOL switched);
    // A stored format, else the first entry of the row's list, else none.
    CString StoredOrFirstFormat(int row, const CString& stored);
    // The chart flag and type rows from the binding, and back into it.
    void ShowChartRows(int chartRow, int typeRow, const FieldDefinition& d);
    void ApplyChartRows(int chartRow, int typeRow, FieldDefinition& d);
    // The unit type row of a bound statistics unit and whether its number
    // can be changed; TRUE for a label, which becomes the current row's unit.
    BOOL ShowBoundStatType(const CUnitField& field, int typeRow, int numberRow, BOOL chart, BOOL aboveChart,
                           std::initializer_list<StatUnitType> plain, std::initializer_list<StatUnitType> aboveChartTypes,
                           std::initializer_list<StatUnitType> inChart);
    // Cuts the shown rows to the first `count`.
    void CutToRows(int count);
    // A row whose value is a connect string.
    BOOL IsConnectStringRow(int row) const;
    // Drops the cell's list when it holds at least one entry.
    void OfferCellChoices(CPoint at, InputCell& cell);
    // The texts of the shown item: the ones given, else the form's own.
    CFormList* ItemTexts(CFormList* given) const;
    // Source-field view rows.
    void BuildSourceFieldRows(InputRowTable& table);
    void ShowSourceFieldProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                   int previousSubkind, BOOL force, CFormList* texts);
    void ShowSourceFieldBinding(const CUnitField& field, int number, CTableForm* form);
    int ApplySourceFieldEdits(CUnitField** slot, CFormList* texts);
    void ResetSourceFieldRows(int number);
    // Page band rows.
    void BuildPageBandRows(InputRowTable& table);
    void ShowPageBandProperties(CUnitField** slot, int number, CTableForm* form, BOOL force);
    int ApplyPageBandEdits(CUnitField** slot);
    void CommitPageBandChoice(int cellIndex, const CString& chosen);
    // Multi-query statistics rows.
    void BuildMultiStatRows(InputRowTable& table);
    void ShowMultiStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form, int previousSubkind,
                                 BOOL chart, BOOL force, CFormList* texts);
    void ShowMultiStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart);
    void EnableMultiStatRowsByType();
    int ApplyMultiStatEdits(CUnitField** slot, CFormList* texts);
    void CommitMultiStatChoice(int cellIndex, const CString& chosen);
    void CommitMultiStatUnitType(const CString& type);
    void OfferMultiStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void ResetMultiStatRows(int number);
    // Classified statistics rows.
    void BuildClassifiedStatRows(InputRowTable& table);
    void ShowClassifiedStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                      int previousSubkind, BOOL force, CFormList* texts);
    void ShowClassifiedStatBinding(const CUnitField& field, int part);
    void ShowClassifiedPartRows(int part, CFormList* texts);
    void EnableClassifiedStatRowsByType(int part);
    int ApplyClassifiedStatEdits(CUnitField** slot, CFormList* texts);
    void CommitClassifiedStatChoice(int cellIndex, const CString& chosen, int position);
    void CommitClassifiedStatUnitType(const CString& type);
    void OfferClassifiedStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void SetClassifiedStatSourceRows(BOOL blank, BOOL redraw);
    void ResetClassifiedStatRows(int number);
    // The part of the shown classified form: 0 header, 1 overall, 2 classified.
    int ShownStatPart(CFormList* texts) const;
    // External statistics rows.
    void BuildExtStatRows();
    void ShowExtSingleStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                     int previousSubkind, BOOL chart, BOOL force, CFormList* texts);
    void ShowExtSingleStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart);
    int ApplyExtSingleStatEdits(CUnitField** slot, CFormList* texts);
    void CommitExtSingleStatChoice(int cellIndex, const CString& chosen, int position);
    void OfferExtSingleStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void ResetExtSingleStatRows(int number);
    void ShowExtMultiStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                    int previousSubkind, BOOL chart, BOOL force, CFormList* texts);
    void ShowExtMultiStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart);
    void EnableExtMultiStatRowsByType();
    int ApplyExtMultiStatEdits(CUnitField** slot, CFormList* texts);
    void CommitExtMultiStatChoice(int cellIndex, const CString& chosen);
    void OfferExtMultiStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void ResetExtMultiStatRows(int number);
    void ShowExtClassifiedStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                         int previousSubkind, BOOL force, CFormList* texts);
    void ShowExtClassifiedBinding(const CUnitField& field);
    int ApplyExtClassifiedStatEdits(CUnitField** slot, CFormList* texts);
    void CommitExtClassifiedStatChoice(int cellIndex, const CString& chosen, int position);
    void OfferExtClassifiedStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void ResetExtClassifiedStatRows(int number);
    // The shared steps of the external appliers: the binding made, its unit
    // type and number taken; null when nothing was modified.
    FieldDefinition* BeginExtStatApply(CUnitField** slot, int typeRow, int numberRow);
    void FinishExtStatApply(FieldDefinition& d, int unitTipRow);
    // The format list of an external set's format row for a unit type.
    void MakeExtFormatList(int formatRow, const CString& type, int fieldTypeRow, BOOL redraw, BOOL withDefault);
    // Single-query statistics rows.
    void BuildSingleStatRows(InputRowTable& table);
    void ShowSingleStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                  int previousSubkind, BOOL chart, BOOL force, CFormList* texts);
    int ApplySingleStatEdits(CUnitField** slot, CFormList* texts);
    void CommitSingleStatChoice(int cellIndex, const CString& chosen, int position);
    void OfferSingleStatChoices(CPoint at, InputCell& cell, int cellIndex);
    void ShowSingleStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart);
    void ResetSingleStatRows(int number);
    void EnableSingleStatRowsByType();
    // The default entry of a format row's current list.
    CString DefaultFormatOfRow(int row);
    void SetSingleStatSourceRows(BOOL blank, BOOL redraw);
    void SetSingleStatUnitTypes(BOOL chart, BOOL aboveChart, int contentKind, int* shown);
    void CommitSingleStatUnitType(const CString& chosen);
    BOOL IsSingleStatChart() const { return (m_nSubkind & 0xFFF0) == 0x2110; }
    void ClearLookups();
    // A DC holding the font the cells are drawn in: the text units take the
    // font's height as points, so rows and labels are measured in that size.
    void MeasureInCellFont(const std::function<void(CDC&)>& measure);
    void MeasureRowHeight();
    // Rows are shown: the label column gets its width the first time.
    void Activate();
    void RedrawRow(int row);
    CString& Value(int row) { return *m_pCells[row * 2 + 1].pText; }
    InputCell& ValueCell(int row) { return m_pCells[row * 2 + 1]; }
    // Switches to the item kind's rows unless shown; TRUE when switched.
    BOOL EnterListItem(int kind, int table);
    void FinishListItem(BOOL switched);
    BOOL ReadListItemBack(int number, CStringArray& cells);
    void SetChoiceList(int row, const CStringArray& choices);
    void OfferRelationChoices(CPoint at);
    void OfferQueryChoices(CPoint at);
    void CommitRelationChoice(int row);
    void FillMainKeys(const CString& mainTable);
    // Trigger rows.
    void OfferTrigger1Choices(CPoint at, InputCell& cell, int cellIndex);
    void OfferTrigger2Choices(CPoint at, InputCell& cell, int cellIndex);
    void CommitTrigger1Choice(int cellIndex, CString chosen, BOOL keepValues);
    void CommitTrigger2Choice(int cellIndex, const CString& chosen);
    void CollectTrigger1Fields();
    void FillPassiveFieldChoices();
    void FillPassiveResultChoices();
    BOOL AreTriggerTablesRelated();
    void ApplyTrigger2States();
    void ApplyCheckTimeRule(const CString& type);
    void SetRowState(int row, BOOL enabled, BOOL empty);
    CStringArray RelatedMainTables(const CString& table);
    InputRowTable* RowTable(int table) { return m_rowTables[table].get(); }
    void PostMouseMove();
    int ChoiceIndex(int row) const;
    const CString& FirstChoice(int row) const;
    const CString& LastChoice(int row) const;
    void SetRowEnabled(int row, BOOL enabled);

    CTableForm* m_pForm = nullptr;
    int m_nUnit = -1;
    CChoiceListWnd m_choiceList;
    int m_nRowHeight = 18;
    int m_nLabelWidth = -1; // measured when rows are first shown
    std::unique_ptr<CMaxLengthTextUnit> m_pEditor;
    std::unique_ptr<CMaxLengthTextUnit> m_pPainter;
    CSpinButton m_dropButton;
    int m_nTopRow = 0;
    CRect m_rcGrid;
    InputCell* m_pCells = nullptr;
    int m_nCurRow = 0;
    int m_nCurCol = 1;
    int m_nRows = 0;
    int m_nCols = 2;
    BOOL m_bUnitEmpty = FALSE;
    CStringArray m_typeHints;
    CStringArray m_typeNames;
    BOOL m_bFocused = FALSE;
    COLORREF m_crDisabled = 0;
    int m_nSetRows = 0;
    int m_nFocusRow = 0;
    int m_nScrollWidth = 16;
    CScrollBar m_scrollBar;
    std::unique_ptr<InputRowTable> m_rowTables[kRowTableCount];
    int m_nSubkind = -1;
    ConnTableFields m_connFields;
    CStringArray m_keyNames;
    CWordArray m_keyTypes;
    CDWordArray m_keySizes;
    CStringArray m_lookupNames;
    CWordArray m_lookupTypes;
    CDWordArray m_lookupSizes;
    CStringArray m_lookupText1;
    CStringArray m_lookupText2;
    CWordArray m_lookupWords;
    CPtrArray m_lookupLists;
    CWordArray m_lookupInts1;
    CWordArray m_lookupInts2;
    CStringArray m_trigPassiveNumFields;
    CStringArray m_trigActiveTextFields;
    CDWordArray m_trigActiveTextLengths;
    CStringArray m_trigActiveDateFields;
    CStringArray m_trigActiveNumFields;
    std::function<BOOL(CInputForm&)> m_listCommitter;
    std::function<BOOL(int step)> m_listRowMover;
    std::function<CZarnDoc*()> m_documentSource;
    LOGFONTA m_font{};
    std::function<BOOL(CInputForm&)> m_unitCommitter;
    CUIntArray m_statFieldTypes;
    CString m_statFieldsTable;
};
