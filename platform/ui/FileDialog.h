// CFileDialog: the boxes that ask for a file to open or to save into. The
// filter is "text|patterns|...|" as the string table keeps it; every request
// goes through one handler, which tests install to answer in place of a user.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <functional>

class CDC;
class CFileBoxPanel;
class CWnd;

// Draws the file at `path` (GBK) into `area` of `dc`, its top left `offset`
// pixels into the picture; answers the picture's natural size (0 x 0 when it
// draws none or the size does not apply).
using FilePreviewPainter = std::function<CSize(CDC& dc, const CRect& area, const CString& path, CPoint offset)>;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogRequest {
    BOOL open = TRUE;
    CString filter;     // GBK, "text|*.ext||"
    CString defaultExt; // without the dot
    CString initialDir;
    CString fileName;   // the name or path filled in
    DWORD flags = 0;
    // The filter shown, from 1 for the first; read from and, on OK, written
    // back to `*filterIndex` when it is set (0 or out of range: the first).
    int* filterIndex = nullptr;
    // A check box under the file list, when it has a text; the box's state
    // is read from and written back to `checkState`.
    CString checkText;
    int* checkState = nullptr;
    // The box's own title and its OK button's text, when they have one.
    CString title;
    CString okText;
    // Two exclusive choices in a group (titled when choiceGroup has a text)
    // under the file list, when they have texts; 0 or 1 is read from and
    // written back to `choice`.
    CString choiceGroup;
    CString choiceTexts[2];
    int* choice = nullptr;
    // A preview of the file the box points at, beside the list, when
    // `preview` is set. The check box reading `previewText` turns it on and
    // off; its state is read from `*previewOn` and written back at each
    // change, also when the box is cancelled. With `previewPans` a picture
    // larger than the area moves under a drag and by scroll bars that show
    // near the area's right and bottom edges.
    FilePreviewPainter preview;
    CString previewText;
    int* previewOn = nullptr;
    bool previewPans = false;
    // A dialog layout under the list; the box's OK closes the box only when
    // the panel takes its data.
    CFileBoxPanel* panel = nullptr;
};

// Answers IDOK with the chosen path (GBK) in `chosen`, or IDCANCEL. With
// OFN_ALLOWMULTISELECT several paths may come, one per line.
using FileDialogHandler = std::function<int(const FileDialogRequest& request, CString& chosen)>;
// Installs `handler` (an empty one restores the real box) and returns the previous one.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    // IDOK when a file was chosen, else IDCANCEL (also without a screen).
    INT_PTR DoModal();
    CString GetPathName() const { return m_strPathName; }
    // The chosen file's extension, without the dot.
    CString GetFileExt() const;
    // Every path chosen (one without OFN_ALLOWMULTISELECT).
    const CStringArray& GetPathNames() const { return m_pathNames; }

    // Where the box starts; empty: the current folder.
    CString m_strInitialDir;
    // The filter shown, from 1; after OK the one chosen.
    int m_nFilterIndex = 0;

    // A check box under the file list showing and changing `*state`.
    void AddCheckBox(const char* text, int* state);
    // Two exclusive choices in a group under the file list showing and
    // changing `*state` (0 the first, 1 the second).
    void AddChoice(const char* group, const char* first, const char* second, int* state);
    // A preview beside the list (see FileDialogRequest).
    void SetPreview(const char* text, int* on, FilePreviewPainter painter, bool pans);
    // A panel laid under the list (see FileDialogRequest).
    void SetPanel(CFileBoxPanel* panel) { m_request.panel = panel; }
    void SetTitle(const char* title) { m_request.title = title ? title : ""; }
    void SetOkText(const char* text) { m_request.okText = text ? text : ""; }

private:
    FileDialogRequest m_request;
    CString m_strPathName;
    CStringArray m_pathNames;
};
