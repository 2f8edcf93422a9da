// The data-format dialog (380) of a yes/no column of the record list: the
// true and false words, picked or typed as "true/false".
#pragma once

#include "platform/core/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgBoolFormatInRecview : public CDialog {
public:
    static constexpr UINT IDD = 380;
    static constexpr int IDC_FORMATS = 1360;
    static constexpr int IDC_TYPE_NAME = 1361;
    static constexpr int kMaxFormat = 200;

    CDlgBoolFormatInRecview(short daoType, const CString& format, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The column's format; after OK the one chosen or typed.
    CString m_strFormat;

private:
    short m_nDaoType;
    CComboBox m_formats;
};
