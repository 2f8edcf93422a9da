// The trend chart (走势图) of browse mode (kind 48): one or more value
// series of a table or query plotted against the records or against time
// buckets of a date field, with a title, a y scale, an x axis, a grid and a
// legend table below the plot. The definition comes from a filled
// definition dialog; building runs one query per trend line and clue
// (TrendViewData.cpp), drawing is TrendViewDraw.cpp, bucket names
// TrendLabels.cpp and the definition image TrendViewSerialize.cpp.
#pragma once

#include "trend/TrendStatements.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleVariant.h"
#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/Font.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CCmdUI;
class CDaoRecordset;
class CDlgTrendDef;
class CPreviewView;
class CPrintInfo;
class CViewRequest;
class CZarnDoc;
struct SheetRow;

class CTrendView : public CView {
    DECLARE_DYNCREATE(CTrendView)

public:
    static constexpr int kHistogram = 4096;
    static constexpr int kLineChart = 8192;
    static constexpr int kMaxLines = 10;

    CTrendView();
    ~CTrendView() override;

    // ---- the definition (TrendView.cpp) ----
    // Takes the definition from a filled dialog; 0 when the name check finds
    // a chart of the dialog's name.
    BOOL LoadFromDefinitionDialog(CDlgTrendDef* dlg, int saveFirst, int checkName);
    void ResetDefinition();
    BOOL IsPeriodComparison() const { return m_saClues.GetSize() > 1; }
    // The result column of series i, or of x field j as index series count + j.
    int GetValueColumn(int index) const;
    int GetLineCount() const { return int(m_saYFields.GetSize()) * int(m_aRecordsets.size()); }
    int GetSaveChecks() const { return m_nSaveChecks; }
    BOOL TrendNameExists(const CString& name) const;

    // ---- kept by name in the project's .tnd file (TrendViewSave.cpp) ----
    // Stores the definition when it is modified and named; 0 when nothing was stored.
    int SaveTrendIfModified();
    // The same in place of the record stored as `storedName`, which stays
    // when the write fails.
    int SaveTrendIfModified(const CString& storedName);
    int AppendToTrendFile();
    // Loads the record of that name, building the chart when asked; 1 on success.
    int LoadTrendByName(const CString& name, int build);
    // Reads the file itself and reports what keeps it from being read; a file
    // not made yet holds no name.
    BOOL IsNameInTrendFile(const CString& name);
    // Resets, then reads an image; with `build` the result is BuildChart(record).
    int LoadDefinitionFromMemory(const BYTE* block, int length, int build, int record);
    // Refreshes the image the current history request keeps of a modified chart.
    void UpdateHistoryImage();
    // The same whether modified or not.
    void RefreshHistoryImage();
    // The chart a kind-48 history request carries; 1 on success.
    int LoadFromViewRequest(CViewRequest* request);
    // 33158 保存...: the chart under a name, tip, condition and icon (dialog 416).
    void OnSaveAs();
    void OnUpdateSaveAs(CCmdUI* pCmdUI);
    CString GetName() const { return m_strName; }
    BOOL HasNoChart() const { return m_aRecordsets.empty(); }

    // ---- the definition image (TrendViewSerialize.cpp) ----
    void Serialize(CArchive& ar) override;
    // The image in a malloc block; null without a loaded record set.
    BYTE* SaveDefinitionToMemory(int& length);

    // ---- building (TrendViewData.cpp) ----
    int BuildChart(int recordRequest);
    BOOL ReadExtremes(CDaoRecordset* records);
    void ComputeTimeAxis();
    int GapToNext(CDaoRecordset* records);
    int GapToPrevious(CDaoRecordset* records);
    // The statements the last build ran, as they reached the database.
    const CStringArray& GetStatements() const { return m_saStatements; }
    TrendQueryDefinition QueryDefinition() const;

    // ---- labels (TrendLabels.cpp) ----
    CString GetBucketLabel(int bucket, BOOL* end);
    CString GetPositionTip(int bucket);

    // ---- drawing (TrendViewDraw.cpp) ----
    void OnDraw(CDC* pDC) override;
    void ComputeYScale();
    CRect GetPlotRect() const;
    CRect GetTitleRect() const;
    CPoint PlotPoint(CDC* dc, double value, int series, int recordset, BOOL moveOnly);
    void DrawCurrentMarker(CDC* dc);
    void ShowMarker(CDC* dc);
    void HideMarker(CDC* dc);

    // ---- scroll bars (TrendViewScroll.cpp) ----
    // The horizontal bar over the buckets: a page is the buckets the plot shows.
    void UpdateScrollBar();
    // Buckets a page of the horizontal bar holds.
    int BucketsPerPage() const;
    // Moves the first bucket shown, walking the record sets along.
    void ScrollTo(int bucket, BOOL repaint);
    // The horizontal bar of a chart of more than 256 buckets: the thumb shows
    // the position tip and scrolls when it is let go.
    virtual void ScrollHorizontally(UINT code, int thumb);

    // ---- printing (TrendViewPrint.cpp) ----
    // Dialog 363: the range of buckets and the starting page; FALSE when
    // cancelled or the range holds no bucket.
    BOOL RunPrintDialog(BOOL preview);
    // The pages a print job printed, -1 when it printed nothing.
    int PrintWithCommand(UINT command);
    BOOL DoPrintPreview();
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

    // ---- interaction (TrendViewMouse.cpp) ----
    // The legend border under a client point, with the block it ends.
    BOOL HitLegendBorder(CPoint point, int* block) const;
    BOOL HitPlotBottom(CPoint point) const;
    BOOL HitXBandBottom(CPoint point) const;
    BOOL HitTitleBottom(CPoint point) const;
    int GetCurrentBucket() const { return m_nCurBucket; }
    int GetFirstBucket() const { return m_nFirstBucket; }

    // What a screen test reads.
    int GetBucketCount() const { return m_nBucketCount; }
    double GetYStep() const { return m_bYStepWhole ? double(m_nYStepWhole) : m_dYStepFraction; }
    double GetYTicks() const { return m_dYTicks; }
    double GetMax() const { return m_dMax; }
    double GetMin() const { return m_dMin; }
    int GetRecordsetCount() const { return int(m_aRecordsets.size()); }
    CDaoRecordset* GetRecordset(int i) const { return m_aRecordsets[size_t(i)].get(); }
    const CViewRequest* GetViewRequest() const { return m_pViewRequest; }
    // Where line `line` shows its current value, as last drawn.
    CRect GetCurrentValueCell(int line) const
    {
        return line >= 0 && size_t(line) < m_pCurCells.size() ? m_pCurCells[size_t(line)] : CRect();
    }

    // ---- the definition (stored members) ----
    CString m_strFilter;
    COLORREF m_crGrid = RGB(192, 192, 192);
    COLORREF m_crYAxis = 0;
    COLORREF m_crXAxis = 0;
    COLORREF m_crLegendLine = RGB(192, 192, 192);
    COLORREF m_crLegendText = 0;
    int m_nXAxisHeight = 80;
    std::vector<COLORREF> m_aColors;
    CString m_strTable;
    int m_bPlainTable = 1;
    CStringArray m_saYFields;
    CStringArray m_saYFormats;
    CStringArray m_saYAliases;
    CString m_strGroupBy;
    CString m_strAggregate;
    int m_bGroupByX = 0;
    CStringArray m_saXFields;
    CStringArray m_saXNames;
    int m_nGranularity = 0;
    CString m_strDateField;
    int m_bDateAxis = 0;
    int m_bXGrid = 1;
    CStringArray m_saReserved;
    CUIntArray m_aReserved;
    CStringArray m_saLines;
    int m_nMargin = 10;
    int m_nPlotBottom = 360;
    int m_nXStep = 30;
    int m_nYGridStep = 30;
    int m_nPlotHeight = 300;
    int m_nLegendGap = 10;
    int m_nSpareA = 20;
    int m_nSpareB = 90;
    int m_nLegendColWidth = 60;
    int m_nChartKind = kHistogram;
    CStringArray m_saTitleLines;
    CString m_strTitle;
    CFont m_fontTitle;
    COLORREF m_crTitle = 0;
    int m_nTitleHeight = 40;
    CString m_strWhere;
    CString m_strTip;
    CString m_strName;
    WORD m_nIcon = 24;
    CString m_strCondText;
    CStringArray m_saXFormats;
    CStringArray m_saYFormatsAtLoad;
    int m_bShowMax = 1;
    int m_bShowMin = 1;
    int m_nGridStyle = 0;
    float m_fLineWidth = 1.5f;
    int m_nCreatorRights = 0;
    CStringArray m_saClues;
    CStringArray m_saClueNames;
    CUIntArray m_aYColumns;
    CUIntArray m_aYColumnsMore;
    CString m_strSQL;

    // ---- run-time state ----
    int m_nFirstBucket = 0;
    int m_nCurBucket = 0;
    int m_nScrollY = 0;
    int m_bModified = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    // TrendViewMouse.cpp
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // TrendViewScroll.cpp
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // TrendViewMouse.cpp
    void StartDrag(CPoint point);
    void DrawDragLine();
    void EndDrag(CPoint point);
    void RescalePlot();
    // The y of the value 0 on the screen.
    int ZeroLine() const;
    void OpenColourPicker(CPoint screen, CWnd* owner);
    void SelectBucket(int bucket, int first);
    void ShowBucketInStatus();
    int PageWidth() const;
    // TrendViewCommands.cpp and TrendViewExport.cpp
    void MapTrendCommands();
    void OnUpdateRecordBack(CCmdUI* pCmdUI);
    void OnUpdateRecordOn(CCmdUI* pCmdUI);
    void OnUpdateHasRecords(CCmdUI* pCmdUI);
    void OnUpdateExcelExport(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);
    void OnUpdateLineChart(CCmdUI* pCmdUI);
    void OnUpdateHistogram(CCmdUI* pCmdUI);
    void OnUpdateSort(CCmdUI* pCmdUI);
    void OnUpdateXAxisNames(CCmdUI* pCmdUI);
    void OnUpdateNever(CCmdUI* pCmdUI);
    void OnUpdateRespond(CCmdUI* pCmdUI);
    void OnUpdateClipboard(CCmdUI* pCmdUI);
    BOOL OnClipboard(UINT id);
    void OnFirstRecord();
    void OnPrevRecord();
    void OnNextRecord();
    void OnLastRecord();
    void OnRefresh();
    void OnLineChart();
    void OnHistogram();
    void SetChartKind(int kind);
    void OnParameters();
    void OnYAxis();
    void OnSort();
    void OnTitleFont();
    void OnLineColour(UINT id);
    void OnProperties();
    void OnCloseBrowse();
    void OnExcelExport();
    void OnXAxisNames();
    void OnTitleText();
    void FillDefinitionDialog(CDlgTrendDef& dlg) const;
    CString SeriesTitle(int series, int recordset) const;
    // The current record's value of a series in the series' format.
    CString SeriesText(CDaoRecordset* records, int series) const;
    // The series' value of the record as the sheet's number, shown as SeriesText.
    void AddSeriesValue(SheetRow& row, CDaoRecordset* records, int series) const;
    void ExportDown(const std::function<void(SheetRow&, int)>& send);
    void ExportAcross(const std::function<void(SheetRow&, int)>& send);
    void RepaintTitle();

    // TrendViewPrint.cpp
    void MapPrintCommands();
    void OnFilePrint();
    void OnPrintFromPreview();
    void OnFilePrintPreview();
    void OnPageSetup();
    void OnUpdatePrint(CCmdUI* pCmdUI);
    void SaveChartPlace();
    void RestoreChartPlace();
    // Exchanges the screen geometry and fonts with the paper's and says
    // which is in place; twice restores.
    void SwapPaperGeometry();
    int PrintedLegendBottom(CDC* dc);
    void PrintTitle(CDC* dc);

    // TrendView.cpp
    void MakeFonts();
    void FreeRecordsets();
    void SplitTitle();

    // TrendViewSave.cpp
    void MapSaveCommands();
    void UpdateNavigatorAfterSave(const CString& oldName, WORD oldIcon);

    // TrendViewData.cpp
    BOOL RunStatements(const std::vector<TrendStatement>& statements, CStringArray& emptyStatements);
    BOOL OpenAndRead(const TrendStatement& s, BOOL keepEmptyText, CStringArray& emptyStatements);
    void ComputeRange();
    void RecordHistory();
    void ReportNoData(const CString& table, const CStringArray& statements);
    // The records of the chart's conditions without a date, which a date axis
    // leaves out; 0 when there are none or they cannot be counted.
    int CountUndatedRecords(const TrendQueryDefinition& definition);
    void ReportUndated(int count, const CString& dateField);
    void FinishBuild(BOOL built);
    COleDateTime BucketDate(CDaoRecordset* records);
    int BucketDistance(const COleDateTime& a, const COleDateTime& b) const;

    // TrendViewDraw.cpp
    void DrawTitle(CDC* dc);
    void DrawTitleIn(CDC* dc, const CRect& band);
    void DrawGrid(CDC* dc);
    void DrawYAxis(CDC* dc);
    void DrawXAxis(CDC* dc);
    void DrawXFieldLabels(CDC* dc, int every, int cellWidth, const CRect& band);
    void DrawSeries(CDC* dc, int recordset);
    void DrawSeriesLine(CDC* dc, int recordset, int series);
    void DrawLegend(CDC* dc);
    // Places the legend's blocks, drawing them when asked; the legend's bottom.
    int LayOutLegend(CDC* dc, BOOL draw);
    void DrawLegendBlock(CDC* dc, int block, int left, int top, int rowHeight);
    // TrendViewScroll.cpp: the vertical bar over everything down to the legend's bottom.
    void SetLegendScrollBar(int legendBottom);
    void AlignRecordset(size_t recordset, int first);
    void ShowCurrentValues(CDC* dc);
    void DrawCurrentValues(CDC* dc, int block, CDaoRecordset* records);
    void ClearCurrentValues(CDC* dc, int block);
    int LegendRowCount() const;
    CString YStepLabel(int64_t steps) const;
    CString XLabelTemplate() const;
    int YValueToPixel(double value) const;

    std::vector<std::unique_ptr<CDaoRecordset>> m_aRecordsets;
    CStringArray m_saQueryConds;
    CStringArray m_saStatements;
    int m_nHitColumn = 0;
    COleDateTime m_dtEnd;
    COleDateTime m_dtStart;
    std::vector<int> m_aGapDone;
    std::vector<int> m_aGapSize;
    std::vector<COleVariant> m_aExtremes;
    std::vector<int> m_pScaled;
    double m_dMax = 0;
    double m_dMin = 0;
    std::vector<CRect> m_pCurCells;
    int m_nOriginX = 10;
    int m_nZeroY = 360;
    int m_nPointNo = 0;
    double m_dScale = 1.0;
    CRect m_rcPlot;
    int m_nBucketCount = 0;
    int m_nMarkerShown = 1;
    CFont m_fontLabels;
    CFont m_fontVertical;
    int64_t m_nYStepWhole = 0;
    double m_dYStepFraction = 0;
    double m_dYTicks = 0;
    int m_nYLabelWidth = -1;
    int m_nYLabelHeight = -1;
    int m_nYDecimals = 0;
    int m_bYStepWhole = 1;
    int m_nLegendRows = -1;
    int m_nLegendBlocks = -1;
    WORD m_nUserRights = 0;
    CViewRequest* m_pViewRequest = nullptr;
    int m_nSaveChecks = 0;
    // A border drag: the flags of the last move without a button, the
    // place it started, the line's place (view coordinates) and its bounds.
    int m_bDragLegend = 0;
    int m_bDragPlot = 0;
    int m_bDragXBand = 0;
    int m_bDragTitle = 0;
    CPoint m_ptDragStart{-1, -1};
    int m_nDragPos = -1;
    int m_nDragLeast = 0;
    int m_nDragMost = 0;
    int m_nDragBlockInRow = 0;
    BOOL m_bDragging = FALSE;

    // A print run, in printer pixels; `onPaper` while a page is drawn with
    // the paper's geometry in the screen members' place.
    struct PrintRun {
        BOOL onPaper = FALSE;
        UINT command = 0;
        CPreviewView* preview = nullptr;
        // Dialog 363's last choices and the buckets they give.
        int range = 0;
        int from = 1;
        int to = -1;
        int startPage = 1;
        int firstBucket = 0;
        int lastBucket = 0;
        // The page.
        CRect margins;
        CRect page;
        int pointX = 1;
        int pointY = 1;
        int bucketsPerPage = 0; // K
        int verticalPages = 1;  // V
        int slices = 1;
        int pageInSlice = 0;
        int bucketsOnPage = 0;
        BOOL tooNarrowShown = FALSE;
        // The paper's values of the screen members SwapPaperGeometry exchanges.
        CRect plot;
        int xStep = 1;
        int gridStep = 1;
        int zeroY = 0;
        int plotHeight = 1;
        int plotBottom = 0;
        int yLabelWidth = 0;
        int yLabelHeight = 0;
        int margin = 0;
        int xAxisHeight = 0;
        int legendGap = 0;
        int legendColWidth = 1;
        double scale = 1.0;
        int lineWidth = 1;
        int legendLineWidth = 1;
        int titleTop = 0;
        int titleHeight = 0;
        CFont labels;
        CFont vertical;
        CFont title;
        // Where the chart stood before the run.
        BOOL saved = FALSE;
        std::vector<COleVariant> marks;
        std::vector<int> ends; // -1 before the first record, 1 after the last, 0 on a record
        std::vector<int> gapDone;
        std::vector<int> gapSize;
        int firstShown = 0;
    } m_print;
};
