// Device coordinates and sizes are held to ±(2^30 - 1). Pictures, fonts and
// damaged files can ask for anything; what lies that far off is never seen,
// and within the limit any sum or difference of two stays an int.
#pragma once

#include <cmath>
#include <cstdint>

namespace gdi_detail {

constexpr int64_t kDeviceLimit = (int64_t(1) << 30) - 1;

inline int ClampToDevice(int64_t v)
{
    return int(v < -kDeviceLimit ? -kDeviceLimit : v > kDeviceLimit ? kDeviceLimit : v);
}

// Half up to the nearest integer, held to the device range; NaN gives 0.
inline int RoundToDevice(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::floor(v + 0.5);
    return r < -double(kDeviceLimit) ? int(-kDeviceLimit) : r > double(kDeviceLimit) ? int(kDeviceLimit) : int(r);
}

// Half away from zero (the C library's rounding), held to the device range.
inline int RoundAwayToDevice(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    return r < -double(kDeviceLimit) ? int(-kDeviceLimit) : r > double(kDeviceLimit) ? int(kDeviceLimit) : int(r);
}

// A value held to the int range.
inline int SaturatedInt(int64_t v)
{
    return int(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// a + b without leaving the int range (a position plus an extent).
inline int SaturatedSum(int a, int b)
{
    return SaturatedInt(int64_t(a) + b);
}

} // namespace gdi_detail
