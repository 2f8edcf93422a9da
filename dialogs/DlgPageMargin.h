// The page-margin dialog (208): the four margins in centimetres, 0 to 100,
// refused when they leave no page between them.
#pragma once

#include "platform/ui/Dialog.h"

// A margin text as the dialog shows it: no sign, digits and one ".", two
// decimals ("-2.5" → "2.50", "1,25" → "1025.00", "" → "0.00").
CString NormalizeMarginText(const CString& text);

class CDlgPageMargin : public CDialog {
public:
    enum { IDD = 208 };

    explicit CDlgPageMargin(CWnd* pParent = nullptr);
    CDlgPageMargin(double pageWidth, double pageHeight, double left, double top, double right, double bottom,
                   CWnd* pParent = nullptr);

    double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
    double m_dPageWidth = 0, m_dPageHeight = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void NormalizeEdits();
    void OnEditChange();
};
