// Building a trend chart: its statements run, the extremes of every series
// read, the value range and scale fixed and the time axis laid out.
#include "app/MainFrame.h"
#include "app/TrendView.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "forms/StatusPaneText.h"
#include "platform/core/Exception.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr UINT IDS_TREND_OUT_OF_MEMORY = 235;
constexpr UINT IDS_TREND_UNKNOWN_ERROR = 154;
constexpr UINT IDS_TREND_READ_ONLY = 486; // "只读"
constexpr int kTrendReadOnlyPane = 2;
const char kTrendNoDataText[] = "没有从数据表“%”中返回数据，不能建立走势图。也许你需要重新设置走势图的某些参数。";
const char kTrendStatementLabel[] = "查询语句";
const char kTrendUndatedText[] = "有%d个记录的“%s”为空，没有画在走势图上。";
// A moment short of a second or less, so a whole number of hours, minutes or
// seconds kept as a fraction of a day is not lost in truncation.
constexpr double kTrendTimeRounding = 0.000005787037037037037;
// In a period comparison, month, quarter, hour and minute buckets all get this year, so that the
// same period of different years falls on one place of the axis.
constexpr int kTrendComparisonYear = 2000;
constexpr int kTrendWeeksOfComparison = 53;
constexpr int kTrendLastWeek = 52;
constexpr double kTrendEmptyRange = 1.0;

// The number of columns a bucket takes after the series.
int TrendBucketColumnCount(int granularity)
{
    // Each count is the number of leading slots that BucketDate fills in its part array: year,
    // month, day, hour, minute, second. A week bucket has the week number as its only column.
    switch (granularity) {
    case kTrendDay: return 3;
    case kTrendMonth:
    case kTrendQuarter: return 2;
    case kTrendYear:
    case kTrendWeek: return 1;
    case kTrendHour: return 4;
    case kTrendMinute: return 5;
    default: return 6;
    }
}

COleDateTime TrendWeekBucketDate(int week)
{
    // Weeks become artificial dates 7 days apart, so they can be ordered and subtracted like the
    // other buckets: week 0 is 7 January 1900 and week 1 is 14 January.
    return COleDateTime(1900, 1, 7, 0, 0, 0) + COleDateTimeSpan(7.0 * week);
}

// Only queues the message; the caller still has to delete the exception.
void AddTrendException(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        CMsgBatch::AddDaoError(dao);
    else if (dynamic_cast<CMemoryException*>(e))
        CMsgBatch::AddStringId(IDS_TREND_OUT_OF_MEMORY);
    else
        CMsgBatch::AddStringId(IDS_TREND_UNKNOWN_ERROR);
}

// VT_EMPTY also covers the extremes of a query without records, which ReadExtremes never assigns.
bool IsTrendNull(const COleVariant& v) { return v.vt == VT_NULL || v.vt == VT_EMPTY; }

} // namespace

TrendQueryDefinition CTrendView::QueryDefinition() const
{
    // A copy, so BuildChart can set leaveUndatedOut on it without changing the view's own
    // definition.
    TrendQueryDefinition d;
    d.table = m_strTable;
    d.plainTable = m_bPlainTable;
    d.yFields.Copy(m_saYFields);
    d.aggregate = m_strAggregate;
    d.groupByX = m_bGroupByX;
    d.xFields.Copy(m_saXFields);
    d.groupBy = m_strGroupBy;
    d.dateAxis = m_bDateAxis;
    d.dateField = m_strDateField;
    d.granularity = m_nGranularity;
    d.where = m_strWhere;
    d.filter = m_strFilter;
    d.clues.Copy(m_saClues);
    d.clueNames.Copy(m_saClueNames);
    d.lines.Copy(m_saLines);
    d.sql = m_strSQL;
    return d;
}

// Runs the whole build in order: count the undated records, make the statements, run them and read
// the extremes, fix the value range, then lay out the time axis. Returns 1 when at least one query
// gave records, otherwise 0.
int CTrendView::BuildChart(int recordRequest)
{
    m_pViewRequest = nullptr;
    // Checked before anything is freed, so a call without value fields or a source leaves the
    // recordsets of the former chart in place.
    if (m_saYFields.GetSize() == 0 || (m_strTable.IsEmpty() && m_strSQL.IsEmpty()))
        return 0;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const CString table = m_strTable;
    FreeRecordsets();
    m_aExtremes.clear();
    m_saQueryConds.RemoveAll();
    m_saStatements.RemoveAll();

    TrendQueryDefinition definition = QueryDefinition();
    // Counted before the statements are made, because the result decides whether they leave
    // undated records out.
    const int undated = CountUndatedRecords(definition);
    definition.leaveUndatedOut = undated > 0;
    std::vector<TrendStatement> statements;
    if (!BuildTrendStatements(definition, statements)) {
        ResetDefinition();
        if (doc)
            doc->SetMainWindowTitle(CString());
        return 0;
    }
    // With no clues one empty clue stands in. It is added after the definition was copied, so the
    // statements are built without it.
    if (m_saClues.GetSize() == 0) {
        m_saClues.Add(CString());
        m_saClueNames.Add(CString());
    }
    CStringArray emptyStatements;
    // The document and database tests are a precondition of RunStatements: OpenAndRead uses the
    // document without checking it.
    BOOL built = doc && doc->IsDatabaseOpen() && RunStatements(statements, emptyStatements);
    if (built) {
        try {
            ComputeRange();
        } catch (CMemoryException* e) {
            e->Delete();
            m_pScaled.clear();
            CMsgBatch::AddStringId(IDS_TREND_OUT_OF_MEMORY);
            built = FALSE;
        }
    }
    // Success alone is not enough: a query without records leaves a null entry in m_aRecordsets,
    // so at least one real recordset is looked for.
    const bool anyRecords =
        built && std::any_of(m_aRecordsets.begin(), m_aRecordsets.end(), [](const auto& r) { return bool(r); });
    if (anyRecords) {
        if (m_bDateAxis)
            ComputeTimeAxis();
        SaveTrendIfModified();
        if (recordRequest)
            RecordHistory();
    } else {
        ReportNoData(table, emptyStatements);
        ResetDefinition();
    }
    // Undated records are reported whether or not a chart was built. The field name comes from the
    // local definition, which ResetDefinition does not touch.
    if (undated > 0)
        ReportUndated(undated, definition.dateField);
    FinishBuild(anyRecords);
    return anyRecords ? 1 : 0;
}

BOOL CTrendView::RunStatements(const std::vector<TrendStatement>& statements, CStringArray& emptyStatements)
{
    BOOL built = TRUE;
    int skipLine = -2;
    for (const TrendStatement& s : statements) {
        if (s.line >= 0 && s.line == skipLine)
            continue;
        // Only the queries without trend lines name their empty statements.
        if (!OpenAndRead(s, s.line < 0, emptyStatements)) {
            built = FALSE;
            skipLine = s.line;
        }
    }
    return built;
}

BOOL CTrendView::OpenAndRead(const TrendStatement& s, BOOL listEmpty, CStringArray& emptyStatements)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    // A given SQL statement runs as it stands, without the separate sort and filter.
    const BOOL given = !m_strSQL.IsEmpty();
    CDaoRecordset* opened =
        doc->GetDatabase()->OpenRecordset(dbOpenDynaset, s.select, dbReadOnly, given ? nullptr : s.sort.GetString(),
                                          given ? nullptr : s.filter.GetString());
    std::unique_ptr<CDaoRecordset> records(opened);
    const CString text = given ? s.select : s.Text();
    m_saStatements.Add(text);
    // ReadExtremes returns FALSE for a null recordset, so the code below can use the pointer.
    if (!ReadExtremes(records.get()))
        return FALSE;
    m_saQueryConds.Add(s.filter);
    // An empty result is closed, but its null pointer is still stored below, which keeps
    // m_aRecordsets in step with m_saQueryConds.
    if (records->IsBOF() && records->IsEOF()) {
        if (listEmpty)
            emptyStatements.Add(text);
        records->Close();
        records.reset();
    }
    m_aRecordsets.push_back(std::move(records));
    return TRUE;
}

BOOL CTrendView::ReadExtremes(CDaoRecordset* records)
{
    // One pass over the records appends two values per series to m_aExtremes, the largest first.
    // Two series give largest 0, smallest 0, largest 1, smallest 1.
    const int n = int(m_saYFields.GetSize());
    if (!records || n == 0)
        return FALSE;
    std::vector<COleVariant> largest(static_cast<size_t>(n)), smallest(static_cast<size_t>(n));
    try {
        if (!(records->IsBOF() && records->IsEOF())) {
            records->MoveFirst();
            std::vector<double> high(static_cast<size_t>(n)), low(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                COleVariant v = records->GetFieldValue(GetValueColumn(i));
                // A null in the first record counts as 0, while later nulls are passed over: null,
                // 5, 8 gives a largest of 8 and a smallest of 0.
                if (IsTrendNull(v))
                    v = COleVariant(0L);
                largest[size_t(i)] = smallest[size_t(i)] = v;
                high[size_t(i)] = low[size_t(i)] = VariantToDouble(v);
            }
            for (; !records->IsEOF(); records->MoveNext())
                for (int i = 0; i < n; ++i) {
                    const COleVariant v = records->GetFieldValue(GetValueColumn(i));
                    if (IsTrendNull(v))
                        continue;
                    const double d = VariantToDouble(v);
                    // The else is enough because both bounds start from the same value, so a new
                    // largest can never be a new smallest as well.
                    if (d > high[size_t(i)]) {
                        high[size_t(i)] = d;
                        largest[size_t(i)] = v;
                    } else if (d < low[size_t(i)]) {
                        low[size_t(i)] = d;
                        smallest[size_t(i)] = v;
                    }
                }
            records->MoveFirst();
            // Without a date axis each record is a bucket. DAO knows a dynaset's full count only
            // after its last record was visited, which the loop above has done.
            if (!m_bDateAxis)
                m_nBucketCount = int(records->GetRecordCount());
        }
        // Also runs for an empty result, whose unset values keep a pair in place for each series.
        for (int i = 0; i < n; ++i) {
            m_aExtremes.push_back(largest[size_t(i)]);
            m_aExtremes.push_back(smallest[size_t(i)]);
        }
    } catch (CException* e) {
        AddTrendException(e);
        e->Delete();
        // Drops the pairs of earlier statements too; the FALSE makes the whole build fail, so
        // ComputeRange does not run on them.
        m_aExtremes.clear();
        return FALSE;
    }
    return TRUE;
}

void CTrendView::ComputeRange()
{
    // Starting both bounds at 0 keeps the zero line inside the range: values from 20 to 50 give 0
    // to 50, and values from -10 to -5 give -10 to 0.
    m_dMax = 0;
    m_dMin = 0;
    for (const COleVariant& v : m_aExtremes) {
        if (IsTrendNull(v))
            continue;
        const double d = VariantToDouble(v);
        m_dMax = std::max(m_dMax, d);
        m_dMin = std::min(m_dMin, d);
    }
    // All values 0 or null: a range of 1 keeps the scale finite.
    const double range = m_dMax - m_dMin > 0 ? m_dMax - m_dMin : kTrendEmptyRange;
    // With a plot height of 300 and values from -10 to 50 the range is 60 and the scale 5, so the
    // extremes become 250 and -50.
    m_dScale = m_nPlotHeight / range;
    m_pScaled.clear();
    for (const COleVariant& v : m_aExtremes)
        m_pScaled.push_back(IsTrendNull(v) ? 0 : int(VariantToDouble(v) * m_dScale));
    m_nOriginX = m_nMargin;
    m_nZeroY = ZeroLine();
    m_pCurCells.assign(size_t(GetLineCount()), CRect());
    ComputeYScale();
}

void CTrendView::RecordHistory()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc)
        return;
    CViewRequest request;
    request.m_nKind = CViewRequest::KIND_TREND;
    request.m_strProjectPath = doc->GetProjectPath();
    if (IProjectDatabase* db = doc->GetDatabase())
        request.m_strDatabase = db->GetDaoDatabase().GetName();
    int length = 0;
    BYTE* image = SaveDefinitionToMemory(length);
    // Without a saved definition there is no history entry, and m_pViewRequest stays null as
    // BuildChart set it.
    if (!image)
        return;
    request.SetBlob(image, length);
    m_pViewRequest = doc->AddQueryHistory(request);
}

void CTrendView::ReportNoData(const CString& table, const CStringArray& statements)
{
    CString text = CString::FromUtf8(kTrendNoDataText);
    // The lone % in the text is a placeholder for Replace, not a printf format; Format would
    // misread it.
    text.Replace("%", table);
    CMsgBatch::AddText(text);
    if (statements.GetSize() == 0)
        return;
    CString detail;
    for (int i = 0; i < statements.GetSize(); ++i) {
        CString one;
        one.Format("%s%d:\r\n  %s\r\n  ", CString::FromUtf8(kTrendStatementLabel).GetString(), i + 1,
                   statements[i].GetString());
        detail += one;
    }
    CMsgBatch::AddDetail(detail);
}

int CTrendView::CountUndatedRecords(const TrendQueryDefinition& definition)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const CString sql = TrendUndatedCountStatement(definition);
    // 0 also stands for "could not be counted", here and in the catch below; the statements are
    // then built without leaving records out.
    if (sql.IsEmpty() || !doc || !doc->IsDatabaseOpen())
        return 0;
    try {
        CDaoRecordset records(&doc->GetDatabase()->GetDaoDatabase());
        records.Open(dbOpenSnapshot, sql, dbReadOnly);
        const int count = records.IsEOF() ? 0 : CScreenScale::ClampToInt(VariantToDouble(records.GetFieldValue(0)));
        records.Close();
        return count;
    } catch (CException* e) {
        // The chart's own statements meet the same fault and say it.
        e->Delete();
        return 0;
    }
}

void CTrendView::ReportUndated(int count, const CString& dateField)
{
    CString text;
    text.Format(CString::FromUtf8(kTrendUndatedText), count, dateField.GetString());
    CMsgBatch::AddText(text);
}

void CTrendView::FinishBuild(BOOL built)
{
    // Runs for a failed build as well, so scroll bar, view and status bar follow the new state;
    // only the window title waits for success.
    UpdateScrollBar();
    if (GetSafeHwnd())
        Invalidate();
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (frame && frame->StatusBar().GetSafeHwnd())
        frame->StatusBar().SetPaneText(kTrendReadOnlyPane, LoadStringById(IDS_TREND_READ_ONLY));
    ShowBucketInStatus();
    if (auto* doc = dynamic_cast<CZarnDoc*>(GetDocument()); doc && built)
        doc->SetMainWindowTitle(m_strName);
}

COleDateTime CTrendView::BucketDate(CDaoRecordset* records)
{
    const int n = int(m_saYFields.GetSize());
    // Slots without a column keep these defaults, which still make a valid date: month and day 1,
    // time 0.
    int part[6] = {0, 1, 1, 0, 0, 0};
    const int count = TrendBucketColumnCount(m_nGranularity);
    for (int i = 0; i < count; ++i)
        part[i] = CScreenScale::ClampToInt(VariantToDouble(records->GetFieldValue(GetValueColumn(n + i))));
    const bool comparison = IsPeriodComparison();
    switch (m_nGranularity) {
    case kTrendDay: return COleDateTime(part[0], part[1], part[2], 0, 0, 0);
    // In a comparison the real year is dropped: March 2021 and March 2023 both become 1 March
    // 2000.
    case kTrendMonth: return COleDateTime(comparison ? kTrendComparisonYear : part[0], part[1], 1, 0, 0, 0);
    // The first month of the quarter: 1 gives 1, 2 gives 4, 3 gives 7 and 4 gives 10.
    case kTrendQuarter: return COleDateTime(comparison ? kTrendComparisonYear : part[0], 3 * part[1] - 2, 1, 0, 0, 0);
    case kTrendYear: return COleDateTime(part[0], 1, 1, 0, 0, 0);
    case kTrendWeek: return TrendWeekBucketDate(part[0]);
    case kTrendHour:
    case kTrendMinute:
        // A comparison keeps only the time of day, so 14:30 of any date becomes 14:30 on 1 January
        // 2000. For hour buckets the minute slot is still 0.
        if (comparison)
            return COleDateTime(kTrendComparisonYear, 1, 1, part[3], part[4], 0);
        return COleDateTime(part[0], part[1], part[2], part[3], part[4], 0);
    default: return COleDateTime(part[0], part[1], part[2], part[3], part[4], part[5]);
    }
}

int CTrendView::BucketDistance(const COleDateTime& a, const COleDateTime& b) const
{
    // The result is positive when b is later than a, and neighbouring buckets are 1 apart.
    const double days = DateToLinearDays(b) - DateToLinearDays(a);
    switch (m_nGranularity) {
    // Stored dates may lie far apart: the counts stop at the ends of int.
    case kTrendDay: return CScreenScale::ClampToInt(days);
    // November 2021 to February 2022 is 12 + 2 - 11 = 3 months.
    case kTrendMonth: return (b.GetYear() - a.GetYear()) * 12 + b.GetMonth() - a.GetMonth();
    // Quarters are counted from 0 within the year: November 2021 to February 2022 is 0 + 4 - 3 =
    // 1.
    case kTrendQuarter: return (b.GetMonth() - 1) / 3 + (b.GetYear() - a.GetYear()) * 4 - (a.GetMonth() - 1) / 3;
    case kTrendYear: return b.GetYear() - a.GetYear();
    case kTrendWeek: return CScreenScale::ClampToInt(days) / 7;
    // Three hours may come out as 2.9999999999 after the subtraction; the small addend lets
    // truncation give 3 and not 2.
    case kTrendHour: return CScreenScale::ClampToInt(std::trunc(days * 24 + kTrendTimeRounding));
    case kTrendMinute: return CScreenScale::ClampToInt(std::trunc(days * 1440 + kTrendTimeRounding));
    default: return CScreenScale::ClampToInt(std::trunc(days * 86400 + kTrendTimeRounding));
    }
}

void CTrendView::ComputeTimeAxis()
{
    std::vector<COleDateTime> firsts(m_aRecordsets.size());
    bool any = false;
    for (size_t a = 0; a < m_aRecordsets.size(); ++a) {
        CDaoRecordset* records = m_aRecordsets[a].get();
        if (!records)
            continue;
        COleDateTime last;
        try {
            // The last and first records are taken as the latest and earliest bucket, which needs
            // records sorted by time. Reading the last one first leaves the cursor on the first
            // record.
            records->MoveLast();
            last = BucketDate(records);
            records->MoveFirst();
            firsts[a] = BucketDate(records);
        } catch (CException* e) {
            AddTrendException(e);
            e->Delete();
            continue;
        }
        // The first recordset read sets both ends whatever they held, so nothing of a former
        // chart's axis remains.
        if (!any || firsts[a] < m_dtStart)
            m_dtStart = firsts[a];
        if (!any || last > m_dtEnd)
            m_dtEnd = last;
        any = true;
    }
    // A comparison shows the whole period even where data is missing: 12 months, 4 quarters, 24
    // hours or 1440 minutes. Day, year and second buckets keep the ends found in the data.
    if (IsPeriodComparison()) {
        if (m_nGranularity == kTrendMonth || m_nGranularity == kTrendQuarter) {
            m_dtStart = COleDateTime(kTrendComparisonYear, 1, 1, 0, 0, 0);
            m_dtEnd = COleDateTime(kTrendComparisonYear, 12, 31, 0, 0, 0);
        } else if (m_nGranularity == kTrendHour || m_nGranularity == kTrendMinute) {
            m_dtStart = COleDateTime(kTrendComparisonYear, 1, 1, 0, 0, 0);
            m_dtEnd = COleDateTime(kTrendComparisonYear, 1, 1, 23, m_nGranularity == kTrendMinute ? 59 : 0, 0);
        } else if (m_nGranularity == kTrendWeek) {
            m_dtStart = TrendWeekBucketDate(0);
            m_dtEnd = TrendWeekBucketDate(kTrendLastWeek);
        }
    }
    m_aGapDone.assign(m_aRecordsets.size(), 0);
    m_aGapSize.assign(m_aRecordsets.size(), 0);
    // The gap is the number of empty buckets before a recordset's first record: on a monthly axis
    // from March, a first record in May gives 2.
    for (size_t a = 0; a < m_aRecordsets.size(); ++a)
        if (m_aRecordsets[a])
            m_aGapSize[a] = BucketDistance(m_dtStart, firsts[a]);
    // Both ends count, hence the 1 added to the distance. The sum is made in 64 bits because a
    // distance already clamped to the largest int would overflow.
    m_nBucketCount = IsPeriodComparison() && m_nGranularity == kTrendWeek
                         ? kTrendWeeksOfComparison
                         : int(std::min<int64_t>(int64_t(BucketDistance(m_dtStart, m_dtEnd)) + 1, INT32_MAX));
}

// Looks one record ahead and puts the cursor back where it was. From March to a next record in
// June a monthly chart gives 3; after the last record the distance runs to the end of the axis.
int CTrendView::GapToNext(CDaoRecordset* records)
{
    const COleDateTime here = BucketDate(records);
    records->MoveNext();
    if (records->IsEOF()) {
        // The cursor stands past the end here, and MoveLast brings it back to the record it came
        // from.
        records->MoveLast();
        return BucketDistance(here, m_dtEnd);
    }
    const COleDateTime next = BucketDate(records);
    records->MovePrev();
    return BucketDistance(here, next);
}

// The mirror of GapToNext: it looks one record back, restores the cursor, and for the first record
// measures from the start of the axis.
int CTrendView::GapToPrevious(CDaoRecordset* records)
{
    const COleDateTime here = BucketDate(records);
    records->MovePrev();
    if (records->IsBOF()) {
        records->MoveFirst();
        return BucketDistance(m_dtStart, here);
    }
    const COleDateTime previous = BucketDate(records);
    records->MoveNext();
    return BucketDistance(previous, here);
}
