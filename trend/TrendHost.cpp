/*
 * Holds the chart's one TrendHost, created empty on first use; installing another returns the
 * former.
 */
#include "trend/TrendHost.h"

#include <utility>

namespace {

TrendHost& InstalledTrendHost()
{
    static TrendHost host;
    return host;
}

} // namespace

TrendHost SetTrendHost(TrendHost host) { return std::exchange(InstalledTrendHost(), std::move(host)); }

const TrendHost& GetTrendHost() { return InstalledTrendHost(); }
