// The class library's list of recently used files: the newest first, kept in
// the profile section "Recent File List" as "File1", "File2", ..., and shown
// in a menu in place of its first command (57616 and up).
#pragma once

#include "platform/core/String.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize);

    int GetSize() const { return m_nSize; }
    // Entry i; empty past the last one.
    CString operator[](int nIndex) const;
    int GetCount() const { return int(m_names.size()); }

    // To the front; an entry already listed moves there. The profile follows at once.
    void Add(const char* lpszPathName);
    void Remove(int nIndex);
    void ReadList();
    void WriteList() const;

    // The update handler of the first command: an empty list shows the item's
    // original text greyed; otherwise the entries take its place, numbered
    // "&1", "&2", ...
    void UpdateMenu(CCmdUI* pCmdUI);

private:
    UINT m_nStart;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_names;
    CString m_strOriginal; // the menu's placeholder ("最近文件")
};
