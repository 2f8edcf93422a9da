// The names of the x buckets: time buckets by their date, record buckets by
// their x fields' values; and the tip of a position.
#include "trend/TrendLabels.h"
#include "trend/TrendView.h"

#include "calc/VariantText.h"
#include "platform/core/Exception.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/dao/DaoRecordset.h"

namespace {

const char kTrendTipColumn[] = "列: ";
const char kTrendTipOf[] = " [共";
const char kTrendTipColumns[] = "列]";
constexpr int kTrendMonthsPerYear = 12;
constexpr int kTrendQuartersPerYear = 4;

template <typename... Ints>
CString TrendUtf8Format(const char* utf8Format, Ints... values)
{
    // The converted format is a temporary that lives until Format returns, so the pointer stays
    // valid. The values must match the placeholders, as nothing here checks them.
    CString text;
    text.Format(CString::FromUtf8(utf8Format).GetString(), values...);
    return text;
}

CString TrendMonthLabel(const TrendAxis& axis, int i, BOOL* end)
{
    // Whole years go to y first, so the month overshoots by at most eleven and one wrap is enough.
    // From November 2023, bucket 3 gives 2023 and month 14, which becomes February 2024.
    int y = axis.start.GetYear() + i / kTrendMonthsPerYear;
    int m = axis.start.GetMonth() + i % kTrendMonthsPerYear;
    if (m > kTrendMonthsPerYear) {
        m -= kTrendMonthsPerYear;
        ++y;
    }
    if (!axis.comparison)
        return TrendUtf8Format("%d年%02d月", y, m);
    // A comparison's axis stops once the month's first day lies past the end. Its labels leave out
    // the year because the compared years share the buckets.
    if (COleDateTime(y, m, 1, 0, 0, 0) > axis.end) {
        *end = TRUE;
        return CString();
    }
    return TrendUtf8Format("%02d月", m);
}

CString TrendQuarterLabel(const TrendAxis& axis, int i, BOOL* end)
{
    // Quarters count from 0 here, so a start in August gives 2. In a comparison bucket 1 is then
    // quarter 4 and bucket 2 ends the axis; otherwise bucket 2 makes 5 and wraps to quarter 1 of
    // the next year.
    const int first = (axis.start.GetMonth() - 1) / 3;
    if (axis.comparison) {
        const int q = first + i + 1;
        if (q > kTrendQuartersPerYear) {
            *end = TRUE;
            return CString();
        }
        return TrendUtf8Format("%d季度", q);
    }
    int q = first + i % kTrendQuartersPerYear + 1;
    int y = axis.start.GetYear() + i / kTrendQuartersPerYear;
    if (q > kTrendQuartersPerYear) {
        q -= kTrendQuartersPerYear;
        ++y;
    }
    return TrendUtf8Format("%d年第%d季度", y, q);
}

CString TrendTimeLabel(const TrendAxis& axis, int i, BOOL* end)
{
    // Only the unit of the granularity receives i; the date arithmetic carries it into the larger
    // units.
    const int hours = axis.granularity == kTrendHour ? i : 0;
    const int minutes = axis.granularity == kTrendMinute ? i : 0;
    const int seconds = axis.granularity == kTrendSecond ? i : 0;
    const COleDateTime t = axis.start + COleDateTimeSpan(0, hours, minutes, seconds);
    const char* const kDay = "%d-%02d-%02d ; ";
    const CString day = TrendUtf8Format(kDay, t.GetYear(), t.GetMonth(), t.GetDay());
    if (axis.granularity == kTrendSecond)
        return day + TrendUtf8Format("%d:%d:%d", t.GetHour(), t.GetMinute(), t.GetSecond());
    if (!axis.comparison) {
        if (axis.granularity == kTrendHour)
            return day + TrendUtf8Format("%d", t.GetHour());
        return day + TrendUtf8Format("%d:%d", t.GetHour(), t.GetMinute());
    }
    // A comparison by hour or minute ends when it comes back to midnight. From 0 o'clock by hour,
    // bucket 24 is 0 o'clock again and ends; bucket 0 is exempt because the axis may itself start
    // at midnight.
    const bool midnight = t.GetHour() == 0 && (axis.granularity == kTrendHour || t.GetMinute() == 0);
    if (i > 0 && midnight) {
        *end = TRUE;
        return CString();
    }
    if (axis.granularity == kTrendHour)
        return TrendUtf8Format("%d点", t.GetHour());
    return TrendUtf8Format("%02d:%02d", t.GetHour(), t.GetMinute());
}

} // namespace

CString TrendDateLabel(const TrendAxis& axis, int i, BOOL* end)
{
    *end = FALSE;
    switch (axis.granularity) {
    case kTrendDay: {
        const COleDateTime d = axis.start + COleDateTimeSpan(i, 0, 0, 0);
        return TrendUtf8Format("%d年%02d月%02d日", d.GetYear(), d.GetMonth(), d.GetDay());
    }
    case kTrendMonth: return TrendMonthLabel(axis, i, end);
    case kTrendQuarter: return TrendQuarterLabel(axis, i, end);
    case kTrendYear: return TrendUtf8Format("%d年", axis.start.GetYear() + i);
    // Weeks are numbered by their position from the axis start, not by the calendar.
    case kTrendWeek: return TrendUtf8Format("第%d周", i + 1);
    default: return TrendTimeLabel(axis, i, end);
    }
}

CString TrendPositionTip(int bucket, int bucketCount, const CString& label)
{
    CString tip;
    tip.Format("%s%d%s%d%s", CString::FromUtf8(kTrendTipColumn).GetString(), bucket + 1,
               CString::FromUtf8(kTrendTipOf).GetString(), bucketCount, CString::FromUtf8(kTrendTipColumns).GetString());
    if (!label.IsEmpty())
        tip += "\n" + label;
    return tip;
}

CString CTrendView::GetBucketLabel(int bucket, BOOL* end)
{
    BOOL ended = FALSE;
    CString label;
    if (m_bDateAxis) {
        const TrendAxis axis{m_nGranularity, IsPeriodComparison() != FALSE, m_dtStart, m_dtEnd};
        label = TrendDateLabel(axis, bucket, &ended);
    } else if (!m_aRecordsets.empty() && m_aRecordsets[0]) {
        CDaoRecordset* records = m_aRecordsets[0].get();
        COleVariant mark;
        try {
            mark = records->GetBookmark();
            // The record set rests on the record of m_nFirstBucket, so the move is relative to it:
            // with a first bucket of 10, bucket 13 moves three records on.
            if (bucket != m_nFirstBucket)
                records->Move(bucket - m_nFirstBucket);
            const int n = int(m_saYFields.GetSize());
            for (int k = 0; k < m_saXFields.GetSize() && !records->IsEOF() && !records->IsBOF(); ++k) {
                if (k > 0)
                    label += "\n";
                // The x columns follow the n series columns in the select list, so x field k is
                // column n + k.
                const COleVariant value = records->GetFieldValue(GetValueColumn(n + k));
                const CString format = k < m_saXFormats.GetSize() ? m_saXFormats[k] : CString();
                label += (k < m_saXNames.GetSize() ? m_saXNames[k] : m_saXFields[k]) + "=" +
                         VariantToText(value, nullptr, format, 0, 0, 1);
            }
        } catch (CException* e) {
            e->Delete();
        }
        // A try of its own, so that going back is attempted even after reading a value threw;
        // later moves count from this position.
        try {
            records->SetBookmark(mark);
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (end)
        *end = ended;
    return label;
}

CString CTrendView::GetPositionTip(int bucket)
{
    return TrendPositionTip(bucket, m_nBucketCount, GetBucketLabel(bucket, nullptr));
}
