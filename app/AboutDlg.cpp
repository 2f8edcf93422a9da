/*
 * Shows the About dialog and fills its lines for physical memory and free disk space.
 * ShowMemoryAndDiskLines takes any CDialog, so another dialog with the same two control ids can
 * use it; the text functions only format the numbers they are given.
 */
#include "app/AboutDlg.h"

#include "platform/core/StringTable.h"
#include "platform/core/SystemInfo.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"

namespace {
constexpr int IDC_MEMORY = 1155;
constexpr int IDC_DISK = 1156;
constexpr UINT IDS_MEMORY = 352;      // "%lu MB"
constexpr UINT IDS_DISK = 353;        // "%lu MB ( %c:盘剩余空间)"
constexpr UINT IDS_UNAVAILABLE = 354; // "Unavailable"
// There are no drive letters: the root of the file system stands in for one.
constexpr char kRootLetter = '/';
} // namespace

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowMemoryAndDiskLines(*this);
    PlaySoundResource(ResId::kAboutSound);
    return TRUE;
}

CString MemoryLineText(ULONGLONG physicalBytes)
{
    // Adding 0.6 before the cut rounds up from a fraction of about 0.4: 255.5 MB becomes 256.1 and
    // shows 256, while 255.3 becomes 255.9 and shows 255.
    const double megabytes = double(physicalBytes) / double(1 << 20) + 0.6;
    CString text;
    text.Format(LoadStringById(IDS_MEMORY), static_cast<unsigned long>(megabytes));
    return text;
}

CString DiskLineText(BOOL known, ULONGLONG freeBytes)
{
    if (!known)
        return LoadStringById(IDS_UNAVAILABLE);
    CString text;
    // The shift cuts to whole megabytes without rounding. The cast matches the argument to %lu,
    // and kRootLetter fills the %c.
    text.Format(LoadStringById(IDS_DISK), static_cast<unsigned long>(freeBytes >> 20), kRootLetter);
    return text;
}

void ShowMemoryAndDiskLines(CDialog& dlg)
{
    dlg.SetDlgItemText(IDC_MEMORY, MemoryLineText(PhysicalMemoryBytes()));
    ULONGLONG free = 0;
    // When the query fails, DiskLineText ignores the byte count and returns the fallback text.
    const BOOL known = FreeDiskBytes(".", &free);
    dlg.SetDlgItemText(IDC_DISK, DiskLineText(known, free));
}
