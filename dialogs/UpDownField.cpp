/*
 * Ties a newly created spin control to an existing edit, answering false if either is unavailable.
 */
#include "dialogs/UpDownField.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

bool AttachUpDown(CDialog* dlg, CSpinButtonCtrl& spin, int editId, int spinId, int lower, int upper)
{
    CWnd* edit = dlg->GetDlgItem(editId);
    if (!edit)
        return false;
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT;
    if (!spin.Create(kStyle, CRect(0, 0, kUpDownWidth, 1), dlg, UINT(spinId)))
        return false;
    spin.SetBuddy(edit);
    spin.SetRange32(lower, upper);
    // Needs the buddy set above; the height of 1 given at creation is only provisional.
    spin.PlaceInsideBuddy(kUpDownWidth);
    return true;
}
