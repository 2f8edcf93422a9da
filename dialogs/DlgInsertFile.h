// The file box that stores one document in a record cell: titled 插入文档,
// OK reading 插入, with 嵌入 (the file's contents go into the database) or
// 链接 (only its name).
#pragma once

#include "platform/ui/FileDialog.h"

class CDlgInsertFile {
public:
    CDlgInsertFile(DWORD flags, const char* filter, CWnd* pParent = nullptr);

    INT_PTR DoModal() { return m_box.DoModal(); }
    CString GetPathName() const { return m_box.GetPathName(); }

    int m_nLink = 0; // 0 嵌入, 1 链接

private:
    CFileDialog m_box;
};
