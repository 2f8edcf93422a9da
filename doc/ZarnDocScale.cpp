// Lengths between points and output pixels at the document's scale, and the
// serial printing of a form: one copy per number of a series, the marked
// cells showing their running numbers.
#include "doc/ZarnDoc.h"

#include "grid/TableForm.h"
#include "platform/ui/PrintInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kPointsPerInch = 72;
// The single-precision value nearest to 1/72.
const long double kPerPoint = static_cast<long double>(1.0f / 72.0f);

// Converting a floating value outside the range of int is undefined, so it is clamped first; NaN
// has no place in the range and becomes 0.
int ClampedToInt(long double v)
{
    if (std::isnan(v))
        return 0;
    constexpr long double low = std::numeric_limits<int>::min();
    constexpr long double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, low, high));
}

int ToPixels(int logPixels, float points, float scale)
{
    const long double x = logPixels * static_cast<long double>(points) * kPerPoint * scale;
    // Written as a negation so that NaN also ends here. A visible length never vanishes: half a
    // point at 96 pixels per inch is 0.67, truncates to 0 and is raised to 1.
    if (!(x > 0.001L))
        return 0;
    const long double t = std::trunc(x);
    return t < 1 ? 1 : ClampedToInt(t);
}

} // namespace

int CZarnDoc::PointsToPixelsX(float points) const { return ToPixels(m_nLogPixelsX, points, m_fScaleX); }
int CZarnDoc::PointsToPixelsY(float points) const { return ToPixels(m_nLogPixelsY, points, m_fScaleY); }

double CZarnDoc::PixelsToPointsY(int pixels) const
{
    // Zero returns before the divisions, so it stays 0 even when the resolution or scale is 0.
    if (pixels == 0)
        return 0;
    return double(pixels) * kPointsPerInch / m_nLogPixelsY / m_fScaleY;
}

int CZarnDoc::IntPointsToPixelsY(int points) const
{
    if (points == 0)
        return 0;
    // The whole-number division drops the fraction before the scale applies: 10 points at 96
    // pixels per inch give 13, and scale 1.5 then gives 19, not 20. The wider type keeps the
    // product from overflowing.
    const long long pixels = static_cast<long long>(points) * m_nLogPixelsY / kPointsPerInch;
    return ClampedToInt(std::trunc(pixels * static_cast<long double>(m_fScaleY)));
}

// ---- serial printing -----------------------------------------------------------------

// A unit whose form has left the form list, or whose cell is gone or no
// longer empty, numbers nothing any more.
void CZarnDoc::DropStaleSerialUnits(BOOL requireEmpty)
{
    // The form list is asked first, because a form that has left it must not be reached through
    // `u.form`.
    std::erase_if(m_serialUnits, [&](const PrintRepeatItem& u) {
        return !m_formList.ContainsForm(u.form) || (requireEmpty && !u.form->IsNodeUnitEmpty(u.node));
    });
}

void CZarnDoc::BeginSerialPrint(const CPrintInfo* info)
{
    if (info && info->m_bPreview) {
        // With the position at the end, NextSerialCopy returns 0 and a preview steps no numbers.
        m_nSerialPosition = m_nSerialCount;
        return;
    }
    m_nSerialPosition = 0;
    DropStaleSerialUnits(TRUE);
}

int CZarnDoc::NextSerialCopy()
{
    DropStaleSerialUnits(FALSE);
    if (m_serialUnits.empty() || m_nSerialPosition >= m_nSerialCount)
        return 0;
    // Every unit gets the same zero-based position, so the marked cells advance together. A count
    // of 3 steps positions 0, 1 and 2, and the fourth call returns 0.
    for (const PrintRepeatItem& u : m_serialUnits)
        u.form->StepPrintRepeatItem(u, m_nSerialPosition, m_nSerialCount);
    ++m_nSerialPosition;
    return 1;
}

void CZarnDoc::ClearSerialUnits()
{
    DropStaleSerialUnits(FALSE);
    for (const PrintRepeatItem& u : m_serialUnits)
        u.form->ClearPrintRepeatItem(u);
}

// The result points into the document's own list, so it must not be kept while units are added or
// removed.
const PrintRepeatItem* CZarnDoc::FindSerialUnit(const CTableForm* form, int node) const
{
    for (const PrintRepeatItem& u : m_serialUnits) {
        if (u.form == form && u.node == node)
            return &u;
    }
    return nullptr;
}

void CZarnDoc::SetSerialUnit(const PrintRepeatItem& unit)
{
    // Form and node together identify a unit; replacing a match in place keeps one entry for each
    // pair.
    for (PrintRepeatItem& u : m_serialUnits) {
        if (u.form == unit.form && u.node == unit.node) {
            u = unit;
            return;
        }
    }
    m_serialUnits.push_back(unit);
}

void CZarnDoc::RemoveSerialUnit(const CTableForm* form, int node)
{
    std::erase_if(m_serialUnits, [&](const PrintRepeatItem& u) { return u.form == form && u.node == node; });
}
