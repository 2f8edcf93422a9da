/*
 * Routes a command, an update request or a control notification to the handlers an object has
 * mapped. OnCmdMsg hands the request to DispatchOwn, which tries the matching entries of m_entries
 * until one settles it; an override of OnCmdMsg can run the same search and then route further.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdTarget::Add(int code, UINT first, UINT last, Handler fn)
{
    m_entries.push_back(Entry{code, first, last, std::move(fn)});
}

BOOL CCmdTarget::DispatchOwn(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Later entries belong to more derived classes and win.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->code != nCode || nID < it->first || nID > it->last)
            continue;
        // Probing ends at the first match, before pExtra is used. The flag is only ever raised
        // here, so a probe must start as FALSE.
        if (pHandlerInfo) {
            static_cast<CmdHandlerProbe*>(pHandlerInfo)->found = TRUE;
            return TRUE;
        }
        if (nCode == CN_UPDATE_COMMAND_UI) {
            auto* ui = static_cast<CCmdUI*>(pExtra);
            // An update handler may pass the element on with ContinueRouting.
            ui->m_bContinueRouting = FALSE;
            it->fn(nID, pExtra);
            return !ui->m_bContinueRouting;
        }
        // A handler that answers FALSE lets the loop go on to an older entry for the same id.
        if (it->fn(nID, pExtra))
            return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return DispatchOwn(nID, nCode, pExtra, pHandlerInfo);
}

std::vector<std::pair<UINT, UINT>> CCmdTarget::GetCommandRanges() const
{
    std::vector<std::pair<UINT, UINT>> ranges;
    for (const Entry& e : m_entries)
        if (e.code == CN_COMMAND)
            ranges.emplace_back(e.first, e.last);
    return ranges;
}

void CCmdTarget::BeginWaitCursor() { ::BeginWaitCursor(); }
void CCmdTarget::EndWaitCursor() { ::EndWaitCursor(); }
void CCmdTarget::RestoreWaitCursor() {}
