// CPrintInfo: what a print job tells the view about the page being printed:
// whether it is a preview, the page range, the current page, the drawing
// rectangle of the page, and whether printing goes on.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

// Flags of the print dialog.
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

// What the print dialog is asked and answers.
struct PrintDialogData {
    DWORD Flags = PD_ALLPAGES | PD_NOSELECTION | PD_USEDEVMODECOPIES;
    void* hDevNames = nullptr;
};

class CPrintDialogInfo {
public:
    PrintDialogData m_pd;
};

class CPrintInfo {
public:
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }

    BOOL m_bPreview = FALSE;
    // TRUE: the print loop shows no print dialog of its own.
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
    // What the view hands its forms for the whole job.
    void* m_lpUserData = nullptr;
    CPrintDialogInfo m_dialog;
    CPrintDialogInfo* m_pPD = &m_dialog;
    // After a job on a PDF printer: the file it wrote (GBK path).
    CString m_strOutputFile;

    CPrintInfo() = default;
    CPrintInfo(const CPrintInfo& o) { *this = o; }
    CPrintInfo& operator=(const CPrintInfo& o)
    {
        m_bPreview = o.m_bPreview;
        m_bDirect = o.m_bDirect;
        m_bContinuePrinting = o.m_bContinuePrinting;
        m_nCurPage = o.m_nCurPage;
        m_rectDraw = o.m_rectDraw;
        m_nMinPage = o.m_nMinPage;
        m_nMaxPage = o.m_nMaxPage;
        m_nFromPage = o.m_nFromPage;
        m_nToPage = o.m_nToPage;
        m_lpUserData = o.m_lpUserData;
        m_dialog = o.m_dialog;
        m_pPD = &m_dialog;
        m_strOutputFile = o.m_strOutputFile;
        return *this;
    }
};
