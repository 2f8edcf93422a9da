// The file box for one picture or metafile: the opener's caption as its
// title and on its OK button, and, when the opener asks, the 选项 group with
// 嵌入 (the file's contents go into the cell) and 链接 (only its name). A
// preview beside the list shows the picture or metafile the box points at.
#pragma once

#include "platform/ui/FileDialog.h"

class CDlgOpenPic {
public:
    CDlgOpenPic(DWORD flags, const char* filter, const char* caption, CWnd* pParent = nullptr);

    enum PreviewKind { kNoPreview = -1, kPreviewPicture = 1, kPreviewMetafile = 2 };

    // Offers 嵌入 and 链接; m_nLink holds the choice after OK.
    void ShowLinkOptions();
    // Shows the pointed-at file of the kind beside the list while 预览 is
    // checked; `*on` is the program's setting for the kind, kept as the
    // person turns 预览 on and off. A picture is drawn at its natural size
    // and pans; a metafile fills the area.
    void SetPreview(int kind, int* on);
    // Starts in *folder when set and with *filterIndex chosen; after OK both
    // keep what the person chose, so the next box opens there again.
    void RememberIn(CString* folder, int* filterIndex);
    INT_PTR DoModal();
    CString GetPathName() const { return m_box.GetPathName(); }

    CString m_strInitialDir;
    // The filter shown, from 1; after OK the one chosen.
    int m_nFilterIndex = 0;
    int m_nLink = 0; // 0 嵌入, 1 链接

private:
    CFileDialog m_box;
    CString* m_pFolder = nullptr;
    int* m_pFilterIndex = nullptr;
};

// The OK text of a file box whose caption replaces the leading words of
// "打开(&O)": "插入" gives "插入(&O)".
CString FileBoxOkText(const char* caption);

// The folder part of a path, up to its last separator, or empty.
CString FolderOf(const CString& path);
