/*
 * Converts between points and pixels using the document's resolution and scale for each axis, and
 * answers a few queries about the document. Conversions to pixels drop the fraction and clamp to
 * the int range.
 */
#include "grid/FormDocument.h"

#include "grid/TableForm.h"
#include "platform/core/String.h"
#include "units/ScreenScale.h"

#include <cmath>

namespace {

constexpr int kPointsPerInch = 72;
// The single-precision value nearest to 1/72.
const long double kPerPoint = static_cast<long double>(1.0f / 72.0f);

int ToPixels(int logPixels, float points, float scale)
{
    // The float nearest to 1/72 lies slightly above it, so 12 points at 96 dpi and scale 1
    // truncate to 16, not 15.
    const long double x = logPixels * static_cast<long double>(points) * kPerPoint * scale;
    // The negated test also sends NaN to 0.
    if (!(x > 0.001L))
        return 0;
    const long double t = std::trunc(x);
    // Small sizes keep one pixel: half a point at 96 dpi is 0.67 and gives 1.
    return t < 1 ? 1 : CScreenScale::ClampToInt(t);
}

} // namespace

int CFormDocument::PointsToPixelsX(float points) const { return ToPixels(m_nLogPixelsX, points, m_fScaleX); }
int CFormDocument::PointsToPixelsY(float points) const { return ToPixels(m_nLogPixelsY, points, m_fScaleY); }

double CFormDocument::PixelsToPointsY(int pixels) const
{
    if (pixels == 0)
        return 0;
    return double(pixels) * kPointsPerInch / m_nLogPixelsY / m_fScaleY;
}

int CFormDocument::IntPointsToPixelsY(int points) const
{
    if (points == 0)
        return 0;
    // The division truncates before scaling: 5 points at 96 dpi give 6, then 9 at scale 1.5, where
    // ToPixels gives 10.
    const long long pixels = static_cast<long long>(points) * m_nLogPixelsY / kPointsPerInch;
    return CScreenScale::ClampToInt(std::trunc(pixels * static_cast<long double>(m_fScaleY)));
}

IUnitHostForm* CFormDocument::GetUnitHostForm() const { return m_pActiveForm; }

CString CFormDocument::GetLoginUserName() const { return CString(); }

CString CFormDocument::GetProjectFolder() const { return CString(); }
