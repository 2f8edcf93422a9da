/*
 * Carries an update handler's wishes to a menu item, found by position, or to a control. DoUpdate
 * sends this object through the target's OnCmdMsg, the handler calls Enable, SetCheck, SetRadio or
 * SetText on it, and m_bEnableChanged tells DoUpdate afterwards whether Enable was among them.
 */
#include "platform/ui/CmdUI.h"

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QWidget>

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // Never leave the focus on a control that goes grey.
        if (!bOn && CWnd::GetFocus() == m_pOther)
            if (CWnd* parent = m_pOther->GetParent())
                parent->SetFocus();
        m_pOther->EnableWindow(bOn);
    }
    // Set even when there is no element to change, since DoUpdate reads it as "the state has been
    // decided".
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        // A menu item has no third state: 2 (indeterminate) shows as checked, like 1.
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && m_pOther->GetWidget()) {
        if (auto* b = qobject_cast<QAbstractButton*>(m_pOther->GetWidget()))
            if (b->isCheckable())
                b->setChecked(nCheck != 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
    else
        SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(const char* lpszText)
{
    if (m_pMenu)
        m_pMenu->SetItemText(m_nIndex, lpszText ? lpszText : "");
    else if (m_pOther)
        m_pOther->SetWindowText(lpszText ? lpszText : "");
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Separators and popups have no command.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !pTarget)
        return TRUE;
    // Cleared for each request, as the same object may serve several. A handler that calls
    // Enable(FALSE) and then ContinueRouting can leave handled FALSE, and only this flag then
    // keeps the fallback below from enabling the element again.
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && bDisableIfNoHandler && !m_bEnableChanged) {
        // Nobody decided: the element is usable exactly when some handler would run the command.
        CmdHandlerProbe probe;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &probe));
    }
    return handled;
}
