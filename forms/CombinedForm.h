// CCombinedForm (组合表单, kind 48): a record-bound form that shows every
// record as one copy of a template, a small form list held whole in the
// form's file. The template's plain forms are fixed pictures whose numbered
// units become the columns; its regular forms are inner forms, one column
// each; page header and footer forms at its ends become bands. Records are
// stacked down the record area, one template copy per row, the rows kept in
// the regular form's row blocks with one content block per column.
//
// The regular form's own columns stay empty: its code sees no column, and
// the combined form answers the column count, geometry, drawing, keys and
// storage itself. Inner-form routing and cell editing answer as the regular
// form does.
#pragma once

#include "forms/RegularForm.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"

#include <memory>
#include <vector>

class CBitmap;
class CDocument;
class CFormList;
class CFormTabStrip;

constexpr int FORM_KIND_COMBINED = 48;

// One template form's picture: its rectangle (from its own top-left) and a
// memory device context holding it; no context for a regular form.
struct TemplateFormCache {
    CRect rect;
    std::unique_ptr<CDC> dc;
    std::unique_ptr<CBitmap> bitmap;
    CBitmap* replaced = nullptr;
    TemplateFormCache();
    ~TemplateFormCache();
    TemplateFormCache(TemplateFormCache&&) noexcept;
    TemplateFormCache& operator=(TemplateFormCache&&) noexcept;
};

class CCombinedForm : public CRegularForm {
public:
    static constexpr double kDefaultSpacingPoints = 4.0;
    static constexpr UINT kIdsTemplateFailed = 269;
    // A template form of these kinds is a regular form: an inner form, one column.
    static bool IsRegularTemplateKind(int kind) { return kind >= FORM_KIND_REGULAR && kind < FORM_KIND_COMBINED; }
    static constexpr int kRowLimit = 0x7fff;

    CCombinedForm();
    // A form over the template file at path; string 269 and the exception on failure.
    CCombinedForm(IFormHostView* view, CDC* dc, float zoom, const CString& templatePath);
    ~CCombinedForm() override;

    // ---- kind and storage (CombinedFormSerialize.cpp) ----
    int GetKind() const override { return FORM_KIND_COMBINED; }
    int IsLaidOut() const override { return m_pRows && !m_pRows->IsEmpty(); }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;
    int AddFormatsToPool(CArchiveRecordPool* pool) override;
    // A form list read from a whole Tables file in memory; null when it does not load.
    static CFormList* LoadFormListFromMemory(const BYTE* bytes, int length, CDocument* doc);
    // A form list read from a Tables file, its bytes kept in *bytes when given.
    static CFormList* LoadFormListFromFile(const char* path, std::vector<BYTE>* bytes);

    // ---- template and layout (CombinedFormLayout.cpp) ----
    // Takes the list (owned from now) and its bytes, takes the bands out and
    // builds the layout. FALSE (string 269, no columns) without a list.
    BOOL TakeTemplate(CFormList* list, const BYTE* bytes, int length);
    void TakePageBands();
    int BuildLayout(const CStringArray* fieldNames, int flags);
    int BuildColumns(const CStringArray* fieldNames, int flags);
    int ReplaceTemplate(const BYTE* bytes, int length);
    void ClearLayout();
    void EnterTabModeIfEligible(CDC* dc);
    CFormTabStrip* GetTabStrip() const { return m_pTabStrip.get(); }
    CFormList* GetTemplateFormList() const { return m_pTemplate.get(); }
    int GetTemplateFormCount() const { return m_aFormColumnCounts.GetSize(); }
    CTableForm* GetTemplateForm(int index) const;
    CTableForm* GetHeaderBand() const { return m_pHeaderBand.get(); }
    CTableForm* GetFooterBand() const { return m_pFooterBand.get(); }
    int GetHeaderGap() const { return m_nHeaderGap; }
    int GetFooterGap() const { return m_nFooterGap; }
    virtual CString GetSourceName() const { return m_strSourceName; }
    const std::vector<BYTE>& GetTemplateBytes() const { return m_templateBytes; }
    CRect GetTemplateRect() const { return m_rcTemplate; }
    int GetTemplateWidth() const { return m_nTemplateWidth; }
    int IsTabMode() const { return m_bTabMode; }
    int IsTabEligible() const { return m_bTabEligible; }
    int HasNoColumns() const { return m_bNoColumns; }
    int GetFormColumnCount(int form) const { return int(m_aFormColumnCounts[form]); }
    int GetFormKind(int form) const { return int(m_aFormKinds[form]); }
    int GetFormGap(int form) const { return int(m_aFormGaps[form]); }
    CPoint GetFormOffset(int form) const;
    int GetColumnBindingIndex(int column) const { return int(m_aColumnBinding[column]); }
    CRect GetColumnRect(int column) const;
    virtual int GetCalcRowShift() const { return 0; }

    // Visible rows: `rows` shrunk to twice the screen height (*shrunk set) and at least 1.
    static int FitVisibleRows(int rows, int rowHeight, int spacing, int screenHeight, int* shrunk);
    // The lattice for `rows` visible rows (345 when shrunk, 119 when too long).
    int SetVisibleRows(int rows, int redraw);
    virtual int LayoutRecordRows(int height);
    void PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc = nullptr) override;
    int GetRowSpacing() const { return m_nSpacing; }
    double GetRowSpacingPoints() const { return m_dSpacingPoints; }
    void SetRowSpacing(int pixels, int recordUndo);
    void SetRowSpacingPoints(double points);
    // Hides the regular form's count on purpose: its code sees no column.
    int GetColumnCount() const { return int(m_aColumnBinding.GetSize()); }
    int GetVisibleRowCount() const { return m_nVisibleRows; }
    int GetRecordAreaWidth() const override;

    // ---- cells, navigation and mouse (CombinedFormCells.cpp) ----
    CTableForm* GetColumnForm(int column, int* formIndex) const;
    void GetFormColumnRange(int form, int* first, int* last) const;
    virtual int GetTabColumnRange(int* first, int* last) const;
    int GetTabOfColumn(int column) const;
    int GetCurrentTab() const { return m_bTabMode ? m_nCurrentTab : 0; }
    int SwitchToTab(CDC* dc, int tab);
    virtual int GetColumnKind(int column) const;
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    CPoint GetInnerCell() const { return m_ptInnerCell; }
    void InitCurrentCell();
    int ActivateRecordCell(int row, int column, int innerRow, int innerColumn, int flags);
    int MoveByKey(UINT key, int flags);
    int OnKeyDown(UINT key) override;
    int MoveActiveByKey(UINT key, int unused = 0) override;
    // The cell status of pane 1: "组合表单 ：3行，2列[1行，4列]".
    CString GetCellStatusText() const;
    void UpdateCellSizeIndicator() override { ShowCombinedCellStatus(); }
    // The hover code (5 to 10) and its string for a point; -1 and 0 elsewhere.
    int HitCodeAt(int x, int y, UINT* stringId) const;
    void OnMouseMove(int x, int y) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnMouseDrag(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    CRect GetCellRectOf(int row, int column) const;
    // The column under a point of the record area and its row; -1 on none.
    int ColumnAt(int x, int y, int* row) const;
    CContentBlock* GetCellBlock(int row, int column) const;
    CContentBlock* GetCurrentContentBlock() const override;
    int FillNewRowBlock(CUnitArray* block) override;
    static CString FormatCellStatus(int row, int column, const CPoint* inner);
    int GetHoverCode() const { return m_nHoverCode; }
    int GetActiveCellRect(RECT* rect) const override;
    // The record area, and the tab strip above it.
    int IsPointInForm(int x, int y) const override;
    // Before an edit: the current row gets cells of its own.
    void RecordActivePositionUndo() override;
    virtual void OnInnerFormSwitched() {}
    virtual int OnKeyHook(UINT key) { (void)key; return 0; }
    // Whether the records come from an open record set (the hints of the record lines).
    virtual int HasOpenRecordset() const { return m_pRecordset != nullptr; }

    // ---- drawing and printing (CombinedFormDraw.cpp) ----
    void DrawForm(CDC* dc, const RECT* context, int drawAll) override;
    void DrawSelectionFrame(CDC* dc) override;
    int PaintRowBackgrounds(CDC* dc);
    void PaintPlainFormsOfRow(CDC* dc, int visibleRow);
    void DrawRowCells(CDC* dc, CUnitArray* block, int rowTop, int drawCurrent);
    void DrawEmptyRow(CDC* dc, int rowTop);
    void DrawTabStrip(CDC* dc);
    // Draws every plain template form into its picture.
    void RedrawCaches();
    int ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck) override;
    int PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                  int* height, int dataOnly) override;
    // The height of one printed record with its spacing, in screen pixels.
    int GetPrintedRecordPitch() const;
    // Where template form slot % forms of record slot / forms begins (or
    // ends) below the first record's top, printer pixels.
    int PrintedFormEdge(int slot, int bottom) const;
    virtual void PrintExtra(CDC* dc, CUnitArray* block, const RECT* page, FormPrintState* state)
    {
        (void)dc, (void)block, (void)page, (void)state;
    }

    // ---- calculations of the template (CombinedFormCalculations.cpp) ----
    // Every template form's calculations made again over the record block.
    void ExportTemplateCalculations();
    // The exported calculations are made again from the template on loading
    // and are not stored with the form.
    void SerializeCalculations(CArchive& ar, ICalcFormList* forms) override;
    int GetExportedCalculationCount() const { return int(m_exportedCalcs.size()); }
    // A calculation that goes leaves the exported ones too.
    void RemoveCalculation(CCellCalc* calc, int flag) override;

    // ---- inner forms and cell editing: the regular form's behaviour for now ----
    virtual CRegularForm* GetActiveInnerForm() const { return nullptr; }
    // The window the form draws in (the tab strip invalidates its part of it).
    CWnd* GetFormWindow() const { return GetFormWnd(); }
    int IsInnerFormActive() const { return m_bInnerActive; }

private:
    void DeleteExportedCalculations();
    void ConstructMembers();
    void FreeCaches();
    void MakeCache(CTableForm* form, const CRect& rect, CDC* screen);
    void CollectPlainFormColumns(CTableForm* form, int index);
    void AddRegularFormColumn(CTableForm* form);
    void LoadStored(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    void PrintTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y, int xOffset,
                           int dataOnly);
    int RowTopOf(int row) const;
    CPoint FormPlaceInRow(int form, int rowTop) const;
    void ShowCombinedCellStatus() const;
    void DrawCellAt(CDC* dc, int row, int column);
    void PlaceActiveUnit();
    void RedrawRows();

    // Bands and tabs.
    std::unique_ptr<CTableForm> m_pFooterBand;
    std::unique_ptr<CTableForm> m_pHeaderBand;
    int m_nHeaderGap = 0;
    int m_nFooterGap = 0;
    int m_nTemplateLeft = 0;
    int m_nCurrentTab = 0;
    int m_nSavedRowHeight = 0;
    int m_bTabMode = 0;
    int m_bTabEligible = 0;
    std::unique_ptr<CFormTabStrip> m_pTabStrip;
    int m_bNoColumns = 0;
    std::vector<TemplateFormCache> m_caches;
    int m_nSpacing = 0;
    double m_dSpacingPoints = kDefaultSpacingPoints;
    // Per column.
    CPtrArray m_aColumnUnits;
    CPtrArray m_aColumnDrawUnits;
    CUIntArray m_aColumnBinding;
    CUIntArray m_aColumnRects;
    CUIntArray m_aColumnInitialRects;
    CPtrArray m_aDetails; // sub-structure forms; none until they are built
    // The template.
    std::unique_ptr<CFormList> m_pTemplate;
    CString m_strSourceName;
    std::vector<BYTE> m_templateBytes;
    CRect m_rcTemplate;
    // Per template form.
    CDWordArray m_aFormOffsets;
    CUIntArray m_aFormColumnCounts;
    CUIntArray m_aFormKinds;
    std::vector<std::unique_ptr<CContentBlock>> m_formBlocks;
    CUIntArray m_aFormHeights;
    CUIntArray m_aFormGaps;
    std::vector<std::unique_ptr<CStringList>> m_lookupLists;
    CUIntArray m_aKeyColumns;
    int m_nTemplateWidth = 0;
    int m_bInnerActive = 0;
    CRegularForm* m_pInnerForm = nullptr;
    int m_bInnerTracking = 0;
    CUIntArray m_aFormRects;
    int m_bUnitsBound = 0;
    int m_bCachesDrawn = 0;
    // The current cell, kept apart from the regular form's own.
    int m_nCurrentRow = 0;
    int m_nCurrentColumn = 0;
    CPoint m_ptInnerCell{0, 0};
    int m_nFirstVisibleRow = 0;
    int m_nHoverCode = -1;
    // Template forms taken out as bands before the first form that stays:
    // calculations name the template's forms by their stored places.
    int m_nBandsBefore = 0;
    std::vector<CCellCalc*> m_exportedCalcs; // held by the calculation list
};
