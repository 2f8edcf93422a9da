// The page-number dialogs: 183 the format, font, position and starting page
// number; 488 the starting page number alone. EditPageNumberFormat runs one
// of them over the program's page-number settings.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/ui/Dialog.h"

// The program's page-number settings.
struct PageNumberFormatSettings {
    CString format;         // "第[页码]页"…, empty at first
    LOGFONTA font{};        // zero at first
    int sizeTenths = 0;     // tenths of a point
    int position = 1;       // 0 bottom left, 1 bottom centre, 2 bottom right
};

class CDlgPageFooter : public CDialog {
public:
    enum { IDD = 183 };

    CDlgPageFooter(int flag, PageNumberFormatSettings* settings, CWnd* pParent = nullptr);

    // 0 to 3 the formats 315 to 318, 4 other.
    int m_nFormat = 0;
    CString m_strCustom;
    int m_nPosition = 1;
    UINT m_nStartPage = 1;
    int m_nFlag;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnFormatClicked(UINT id);
    void OnFont();
    void ShowFont();

    PageNumberFormatSettings* m_pSettings;
};

class CDlgStartPageNo : public CDialog {
public:
    enum { IDD = 488 };

    explicit CDlgStartPageNo(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    UINT m_nStartPage = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1382, m_nStartPage); }
};

// With startOnly dialog 488, else 183, over the settings: OK gives the
// starting page and (183) the position and stores the format and position;
// a font chosen in 183 is stored at once, Cancel or not. The dialog's result.
int EditPageNumberFormat(PageNumberFormatSettings* settings, UINT* startPage, int* position, BOOL startOnly,
                         CWnd* parent = nullptr);
