// CFileUnit: the unit of a long-binary field keeping a whole document. It
// shows the document kind's name (with "(空)" for an empty field), saves the
// stored document to a file and opens it with its program.
//
// Values it reads (the header text is NUL-terminated; the extension is the
// header text from its last '.'):
//   stored file       file marker + ".ext", NUL, the document's bytes
//   stored file name  file-name marker + ".ext", NUL, the path, NUL
#pragma once

#include "units/Unit.h"

class CFileUnit : public CUnit {
public:
    CFileUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    int IsFieldTypeSupported(short daoType) override;
    int IsFileUnit() override { return 1; }
    int CanEdit(int = 0) override { return 0; }
    int CanPaste() override { return 0; }
    int CanCut() override { return 0; }
    int Paste(CDC*, COleDataObject*, int, const char*) override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }
    int OnScrollBarHit(CDC*, POINT) override { return 0; }
    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int GetDisplayMode() override { return -1; }
    int Refresh(CDC* dc, const RECT* clip) override;
    // clear: show nothing (the fourth argument of the base).
    int Redraw(CDC* dc, const RECT* clip = nullptr, int useTextRect = 0, int clear = 0) override;

    // The pattern before the format's first comma and the kind's name after
    // it, each trimmed; the whole format for both without such a comma.
    void SetFormatParts(const CString& format);
    CString GetPattern() const { return m_strPattern; }
    CString GetDescription() const { return m_strDescription; }
    int HasStoredFile() const;
    // "*.ext" of the stored document; empty without one.
    CString GetStoredFileFilter() const;
    // Writes the stored document's bytes to `path`; 1 when written.
    int SaveStoredFile(const char* path) const;
    // Opens a stored document through a temporary file, a stored file name
    // where it lies (only an existing, regular, non-executable file).
    void OpenStoredFile();

private:
    CString HeaderText() const;
    BOOL IsFileNameValue() const;

    CString m_strPattern;
    CString m_strDescription;
};
