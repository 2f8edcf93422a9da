/*
 * Holds the installed browser in one function-local static, made on first use, which setting
 * exchanges and showing calls.
 */
#include "forms/RecordsetBrowser.h"

#include <utility>

static RecordsetBrowser& Installed()
{
    static RecordsetBrowser browser;
    return browser;
}

RecordsetBrowser SetRecordsetBrowser(RecordsetBrowser browser)
{
    return std::exchange(Installed(), std::move(browser));
}

void ShowRecordsetBrowser(const RecordsetBrowserRequest& request)
{
    if (Installed())
        Installed()(request);
}
