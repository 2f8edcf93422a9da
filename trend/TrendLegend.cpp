// The legend table below a trend chart, one block of columns per record set
// and one column per series, and its row of current values.
#include "trend/TrendView.h"

#include "calc/VariantText.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"

#include <algorithm>

namespace {

// The values index kTrendRowLabels, so both must keep the same order. The rows before
// kTrendRowCurrent are in each legend and the later ones can be left out, which is why that value
// also serves as the number of fixed rows.
enum TrendLegendRow { kTrendRowFor, kTrendRowX, kTrendRowY, kTrendRowColour, kTrendRowCurrent, kTrendRowMax, kTrendRowMin };
const char* const kTrendRowLabels[] = {"针  对", "横坐标", "纵坐标", "颜  色", "当前值", "最大值", "最小值"};
// Vertical centring takes effect only together with single-line drawing.
constexpr UINT kTrendCellText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr COLORREF kTrendLegendWhite = RGB(255, 255, 255);
constexpr int kTrendSwatchSide = 4;
constexpr int kTrendSwatchTop = 3;
constexpr int kTrendSwatchBottom = 2;

CString TrendRowLabel(int row) { return CString::FromUtf8(kTrendRowLabels[row]); }

// The labels' column fits the widest of them: two blanks are narrower than
// a Chinese character in most faces, so "针  对" is not the widest.
int WidestRowLabel(CDC* dc)
{
    int widest = 0;
    for (int row = kTrendRowFor; row <= kTrendRowMin; ++row)
        widest = std::max(widest, int(dc->GetTextExtent(TrendRowLabel(row)).cx));
    return widest;
}

void TrendLegendLine(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// The text with "(" and ")" taken off its ends.
CString TrendWithoutParentheses(CString text)
{
    text.TrimLeft('(');
    text.TrimRight(')');
    return text;
}

} // namespace

int CTrendView::LegendRowCount() const
{
    // Paper has no row of current values.
    const int current = m_print.onPaper ? 0 : 1;
    // On screen with both extremes this is 4 + 1 + 1 + 1 = 7 rows; on paper with only the maximum
    // it is 5.
    return kTrendRowCurrent + current + (m_bShowMax ? 1 : 0) + (m_bShowMin ? 1 : 0);
}

void CTrendView::DrawLegend(CDC* dc)
{
    const int bottom = LayOutLegend(dc, TRUE);
    if (!m_print.onPaper)
        SetLegendScrollBar(bottom);
}

// Places the blocks from left to right below the x axis, wraps when the next one would pass the
// plot's right edge, and returns the bottom of the last row of blocks. With draw FALSE it takes
// the same steps and only measures, so both uses agree on the height. On screen either use renews
// the row and block counts.
int CTrendView::LayOutLegend(CDC* dc, BOOL draw)
{
    CPen pen(PS_SOLID, m_print.onPaper ? m_print.legendLineWidth : 1, m_crLegendLine);
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(&m_fontLabels);
    dc->SetTextColor(m_crLegendText);
    dc->SetBkMode(TRANSPARENT);
    const CSize label = dc->GetTextExtent(TrendRowLabel(kTrendRowFor));
    const int rowHeight = label.cy + 2;
    const int labelWidth = WidestRowLabel(dc) + 2;
    const int rows = LegendRowCount();
    const int blockWidth = int(m_saYFields.GetSize()) * m_nLegendColWidth;
    const int blocks = int(m_aRecordsets.size());
    int top = m_nPlotBottom + m_nXAxisHeight + m_nLegendGap;
    int x = 0;
    // The hit tests read the screen's rows and blocks.
    const bool count = !m_print.onPaper;
    if (count) {
        m_nLegendRows = 0;
        m_nLegendBlocks = 0;
    }
    for (int k = 0; k < blocks; ++k) {
        // The first block starts a row even when it is wider than the plot. With blocks 200 wide
        // from x = 65, a gap of 5 and the edge at 500, block 1 ends at 470 and fits, while block 2
        // would end at 675 and wraps.
        const bool rowStart = k == 0 || x + blockWidth > m_rcPlot.right;
        if (rowStart) {
            if (k > 0)
                top += rows * rowHeight + m_nLegendGap;
            x = m_nMargin;
            // row names a row and shown counts those drawn, so a row left out leaves no hole.
            // DrawLegendBlock must skip the same rows, or its values would stand beside the wrong
            // labels.
            for (int row = 0, shown = 0; draw && row <= kTrendRowMin; ++row) {
                if ((row == kTrendRowMax && !m_bShowMax) || (row == kTrendRowMin && !m_bShowMin)
                    || (row == kTrendRowCurrent && m_print.onPaper))
                    continue;
                CRect cell(x, top + shown * rowHeight, x + labelWidth, top + (shown + 1) * rowHeight);
                dc->Rectangle(&cell);
                dc->DrawText(TrendRowLabel(row), &cell, kTrendCellText);
                ++shown;
            }
            x += labelWidth + m_nLegendGap;
            if (count) {
                ++m_nLegendRows;
                m_nLegendBlocks = 0;
            }
        }
        if (draw)
            DrawLegendBlock(dc, k, x, top, rowHeight);
        x += blockWidth + m_nLegendGap;
        if (count)
            ++m_nLegendBlocks;
    }
    // The old font and pen go back before the local pen is destroyed, as a pen must not be deleted
    // while it is selected.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    return top + rows * rowHeight;
}

void CTrendView::DrawLegendBlock(CDC* dc, int block, int left, int top, int rowHeight)
{
    const int series = int(m_saYFields.GetSize());
    const int right = left + series * m_nLegendColWidth;
    const int rows = LegendRowCount();
    auto rowRect = [&](int row, int column, int span) {
        const int l = left + column * m_nLegendColWidth;
        return CRect(l, top + row * rowHeight, l + span * m_nLegendColWidth, top + (row + 1) * rowHeight);
    };
    const int clues = std::max(int(m_saClues.GetSize()), 1);
    CString subject;
    CString clueName = block % clues < m_saClueNames.GetSize() ? m_saClueNames[block % clues] : CString();
    if (m_saLines.GetSize() == 0)
        subject = m_strFilter;
    else if (block / clues < m_saLines.GetSize())
        subject = TrendWithoutParentheses(m_saLines[block / clues]);
    if (!clueName.IsEmpty())
        subject += "(" + clueName + ")";
    CRect cell = rowRect(kTrendRowFor, 0, series);
    dc->DrawText(subject, &cell, kTrendCellText);
    CString xText = m_strDateField;
    if (!m_bDateAxis) {
        xText.Empty();
        for (int j = 0; j < m_saXNames.GetSize(); ++j)
            xText += (j > 0 ? "," : "") + m_saXNames[j];
    }
    cell = rowRect(kTrendRowX, 0, series);
    dc->DrawText(xText, &cell, kTrendCellText);
    for (int i = 0; i < series; ++i) {
        // The flat number of a series across the blocks, shared by the colours, the current cells
        // and the extremes. With 2 series, block 1 and i = 1 give 3.
        const size_t line = size_t(block) * size_t(series) + size_t(i);
        const CString alias = i < m_saYAliases.GetSize() ? m_saYAliases[i] : CString();
        cell = rowRect(kTrendRowY, i, 1);
        dc->DrawText(alias.IsEmpty() ? m_saYFields[i] : alias, &cell, kTrendCellText);
        cell = rowRect(kTrendRowColour, i, 1);
        const CRect swatch(cell.left + kTrendSwatchSide, cell.top + kTrendSwatchTop, cell.right - kTrendSwatchSide,
                           cell.bottom - kTrendSwatchBottom);
        dc->FillSolidRect(&swatch, line < m_aColors.size() ? m_aColors[line] : 0);
        cell = rowRect(kTrendRowCurrent, i, 1);
        // The cell stays inside the grid lines, so the white fill behind a new value does not wipe
        // them. The legend has to be drawn before DrawCurrentValues or ClearCurrentValues can use
        // these cells.
        if (line < m_pCurCells.size() && !m_print.onPaper)
            m_pCurCells[line] = CRect(cell.left + 1, cell.top + 1, cell.right, cell.bottom);
        const CString format = i < m_saYFormats.GetSize() ? m_saYFormats[i] : CString();
        const int firstExtremeRow = m_print.onPaper ? kTrendRowCurrent : kTrendRowCurrent + 1;
        for (int extreme = 0, row = firstExtremeRow; extreme < 2; ++extreme) {
            if ((extreme == 0 && !m_bShowMax) || (extreme == 1 && !m_bShowMin))
                continue;
            const size_t at = line * 2 + size_t(extreme);
            if (at < m_aExtremes.size() && m_aExtremes[at].vt != VT_EMPTY && m_aExtremes[at].vt != VT_NULL) {
                cell = rowRect(row, i, 1);
                dc->DrawText(VariantToText(m_aExtremes[at], nullptr, format, 0, 0, 1), &cell, kTrendCellText);
            }
            // Moves on even when the value was empty, so a missing maximum leaves a blank cell and
            // does not pull the minimum up. A hidden extreme takes no row, as its continue skips
            // this step.
            ++row;
        }
    }
    const int bottom = top + rows * rowHeight;
    // LineTo leaves out its end point, hence right + 1 to close the corner.
    for (int row = 0; row <= rows; ++row)
        TrendLegendLine(dc, left, top + row * rowHeight, right + 1, top + row * rowHeight);
    TrendLegendLine(dc, left, top, left, bottom);
    TrendLegendLine(dc, right, top, right, bottom);
    // The inner lines start at the y row because the two rows above it span all the series.
    for (int i = 1; i < series; ++i)
        TrendLegendLine(dc, left + i * m_nLegendColWidth, top + kTrendRowY * rowHeight, left + i * m_nLegendColWidth,
                        bottom);
}

void CTrendView::ShowCurrentValues(CDC* dc)
{
    const int d = m_nCurBucket - m_nFirstBucket;
    if (!m_bDateAxis) {
        CDaoRecordset* records = m_aRecordsets.empty() ? nullptr : m_aRecordsets[0].get();
        if (!records || (records->IsBOF() && records->IsEOF())) {
            ClearCurrentValues(dc, 0);
            return;
        }
        try {
            const COleVariant mark = records->GetBookmark();
            // On an axis of records a bucket is one record, so the distance in buckets is also the
            // number of records to move.
            if (d != 0)
                records->Move(d);
            if (records->IsEOF() || records->IsBOF())
                ClearCurrentValues(dc, 0);
            else
                DrawCurrentValues(dc, 0, records);
            records->SetBookmark(mark);
        } catch (CException* e) {
            e->Delete();
        }
        return;
    }
    for (int a = 0; a < int(m_aRecordsets.size()); ++a) {
        CDaoRecordset* records = m_aRecordsets[size_t(a)].get();
        if (!records)
            continue;
        if (records->IsEOF()) {
            ClearCurrentValues(dc, a);
            continue;
        }
        try {
            const COleVariant mark = records->GetBookmark();
            // On a date axis a bucket may have no record, so at follows how many buckets the
            // current record lies from the first visible one. It starts with what remains of the
            // gap before that record.
            int at = m_aGapSize[size_t(a)] - m_aGapDone[size_t(a)];
            bool ended = false;
            // Steps on to see whether a record follows, then back, because GapToNext is asked from
            // the nearer record. With d = 5 and at = 2, a gap of 3 lands on 5; a gap of 4
            // overshoots to 6 and leaves the rest to the next loop.
            while (!ended && d > at) {
                records->MoveNext();
                ended = records->IsEOF();
                records->MovePrev();
                if (!ended) {
                    at += GapToNext(records);
                    records->MoveNext();
                }
            }
            while (!ended && d < at) {
                records->MovePrev();
                ended = records->IsBOF();
                records->MoveNext();
                if (!ended) {
                    at -= GapToPrevious(records);
                    records->MovePrev();
                }
            }
            // Only an exact hit means that the bucket has a record. After the overshoot to 6,
            // stepping back over the same gap gives 2, so the cells are cleared.
            if (!ended && at == d)
                DrawCurrentValues(dc, a, records);
            else
                ClearCurrentValues(dc, a);
            // m_aGapSize and m_aGapDone describe the position before the search, so the record set
            // has to return to it.
            records->SetBookmark(mark);
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CTrendView::DrawCurrentValues(CDC* dc, int block, CDaoRecordset* records)
{
    const int series = int(m_saYFields.GetSize());
    CFont* old = dc->SelectObject(&m_fontLabels);
    dc->SetTextColor(m_crLegendText);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < series; ++i) {
        const size_t line = size_t(block) * size_t(series) + size_t(i);
        if (line >= m_pCurCells.size())
            break;
        CRect cell = m_pCurCells[line];
        // Wipes the former value first, since text drawn with a transparent background would leave
        // it showing.
        dc->FillSolidRect(&cell, kTrendLegendWhite);
        dc->DrawText(SeriesText(records, i), &cell, kTrendCellText);
    }
    dc->SelectObject(old);
}

CString CTrendView::SeriesText(CDaoRecordset* records, int series) const
{
    const CString format = series < m_saYFormats.GetSize() ? m_saYFormats[series] : CString();
    return VariantToText(records->GetFieldValue(GetValueColumn(series)), nullptr, format, 0, 0, 1);
}

void CTrendView::ClearCurrentValues(CDC* dc, int block)
{
    const int series = int(m_saYFields.GetSize());
    for (int i = 0; i < series; ++i) {
        const size_t line = size_t(block) * size_t(series) + size_t(i);
        if (line < m_pCurCells.size())
            dc->FillSolidRect(&m_pCurCells[line], kTrendLegendWhite);
    }
}
