// The file box for one picture or metafile: the opener's caption as its
// title and on its OK button, and, when the opener asks, the 选项 group with
// 嵌入 (the file's contents go into the cell) and 链接 (only its name).
#pragma once

#include "platform/ui/FileDialog.h"

class CDlgOpenPic {
public:
    CDlgOpenPic(DWORD flags, const char* filter, const char* caption, CWnd* pParent = nullptr);

    // Offers 嵌入 and 链接; m_nLink holds the choice after OK.
    void ShowLinkOptions();
    INT_PTR DoModal();
    CString GetPathName() const { return m_box.GetPathName(); }

    CString m_strInitialDir;
    int m_nLink = 0; // 0 嵌入, 1 链接

private:
    CFileDialog m_box;
};

// The OK text of a file box whose caption replaces the leading words of
// "打开(&O)": "插入" gives "插入(&O)".
CString FileBoxOkText(const char* caption);
