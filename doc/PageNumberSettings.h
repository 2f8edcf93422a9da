// The page-number line of the current print settings: its format text (with
// "[页码]" and "[总页码]") and its font, in screen pixels. The application
// keeps them and installs where the document reads them.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/String.h"

#include <functional>

struct PageNumberSettings {
    CString format;
    LOGFONTA font{};
};

using PageNumberSettingsSource = std::function<PageNumberSettings()>;
void SetPageNumberSettingsSource(PageNumberSettingsSource source);
// Empty settings (no page numbers) until a source is installed.
PageNumberSettings GetPageNumberSettings();
