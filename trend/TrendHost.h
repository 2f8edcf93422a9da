// What the trend chart needs of the program around it beyond what record lists
// need (it prints, previews, reports printed pages and names the respond
// button through their host): the screen font of the chart's face and the
// status bar's read-only pane. The program installs it; without it the chart
// draws with the system font and shows no pane text.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/String.h"

#include <functional>

struct TrendHost {
    // The screen font of `face`; null when the screen has none.
    std::function<const LOGFONTA*(const CString& face)> screenFont;
    std::function<void(int pane, const CString& text)> setStatusPane;
};

// Installs `host`; returns the one installed before.
TrendHost SetTrendHost(TrendHost host);
const TrendHost& GetTrendHost();
