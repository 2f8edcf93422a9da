/*
 * Tells whether spreadsheets can be opened here, testing once and keeping the answer.
 */
#include "app/ZarnApp.h"

#include "forms/SheetorBridge.h"
#include "platform/shell/DocumentOpener.h"

BOOL CZarnApp::IsExcelInstalled()
{
    // A negative value means not yet tested.
    if (m_bExcelInstalled < 0) {
        SheetorBridge bridge;
        m_bExcelInstalled = bridge.Load() && HasDesktopProgramFor(kXlsxMediaType);
    }
    return m_bExcelInstalled;
}
