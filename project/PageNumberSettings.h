// The page-number line of the current print settings: its format text (with
// "[页码]" and "[总页码]"), its font in screen pixels, its size and its
// position. The application keeps them and installs where the document reads
// them, and where saved print settings put them back.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/String.h"

#include <functional>

struct PageNumberSettings {
    CString format;
    LOGFONTA font{};
    int size = 0; // tenths of a point
    int position = 1;
};

using PageNumberSettingsSource = std::function<PageNumberSettings()>;
void SetPageNumberSettingsSource(PageNumberSettingsSource source);
// Empty settings (no page numbers) until a source is installed.
PageNumberSettings GetPageNumberSettings();
using PageNumberSettingsSink = std::function<void(const PageNumberSettings&)>;
void SetPageNumberSettingsSink(PageNumberSettingsSink sink);
// Nothing happens until a sink is installed.
void ApplyPageNumberSettings(const PageNumberSettings& settings);
