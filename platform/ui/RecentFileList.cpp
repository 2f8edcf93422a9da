#include "platform/ui/RecentFileList.h"

#include "platform/core/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A file is listed once however it was named (relative to the working
// folder, with "." or ".." in it): by its absolute, cleaned path.
CString FullPath(const CString& path)
{
    return CString::FromQString(QDir::cleanPath(QFileInfo(path.ToQString()).absoluteFilePath()));
}

} // namespace

CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSection(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(std::max(nSize, 0))
{
}

CString CRecentFileList::operator[](int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_names[size_t(nIndex)] : CString();
}

void CRecentFileList::Add(const char* lpszPathName)
{
    const CString named(lpszPathName);
    if (named.IsEmpty() || m_nSize == 0)
        return;
    const CString path = FullPath(named);
    // Opened again at the front (a returning user's start): the list and the
    // settings stay as they are.
    if (!m_names.empty() && m_names.front() == path)
        return;
    std::erase(m_names, path);
    m_names.insert(m_names.begin(), path);
    if (GetCount() > m_nSize)
        m_names.resize(size_t(m_nSize));
    WriteList();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_names.erase(m_names.begin() + nIndex);
    WriteList();
}

void CRecentFileList::ReadList()
{
    m_names.clear();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString path = GetProfileString(m_strSection, entry, "");
        if (!path.IsEmpty() && std::find(m_names.begin(), m_names.end(), path) == m_names.end())
            m_names.push_back(path);
    }
}

void CRecentFileList::WriteList() const
{
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        WriteProfileString(m_strSection, entry, i < GetCount() ? m_names[size_t(i)].GetString() : nullptr);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    if (!menu) {
        pCmdUI->Enable(!m_names.empty());
        return;
    }
    // Only the first command's item rebuilds; the items it inserts follow it.
    if (pCmdUI->m_nID != m_nStart)
        return;
    if (m_strOriginal.IsEmpty())
        menu->GetMenuString(pCmdUI->m_nIndex, m_strOriginal, MF_BYPOSITION);
    for (int i = 1; i < m_nSize; ++i)
        menu->DeleteMenu(m_nStart + UINT(i), MF_BYCOMMAND);
    pCmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
    if (m_names.empty()) {
        pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    menu->DeleteMenu(m_nStart, MF_BYCOMMAND);
    UINT position = pCmdUI->m_nIndex;
    for (int i = 0; i < GetCount(); ++i) {
        CString text;
        text.Format("&%d %s", i + 1, m_names[size_t(i)].GetString());
        menu->InsertMenu(position++, MF_STRING | MF_BYPOSITION, m_nStart + UINT(i), text);
    }
    pCmdUI->m_nIndex = position - 1; // the last entry: the frame goes on after it
    pCmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}
