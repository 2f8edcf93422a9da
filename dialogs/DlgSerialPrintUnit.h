// The serial print unit dialog (223): the prefix, first number and step of
// the numbers a cell prints, and how many numbered copies a print makes. It
// shows the range of numbers the cell will print and changes nothing itself.
#pragma once

#include "platform/ui/Dialog.h"

class CTableForm;
class CZarnDoc;

class CDlgSerialPrintUnit : public CDialog {
public:
    enum { IDD = 223 };

    // Prefilled from the document's entry for the form's cell, when it has one.
    CDlgSerialPrintUnit(CTableForm* form, int node, CZarnDoc* doc, CWnd* pParent = nullptr);

    CString m_strStart;
    CString m_strPrefix;
    UINT m_nStep = 1;
    UINT m_nCount = 2;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "prefix first到prefix last", both padded to one width; empty when the
    // texts give no series.
    static CString RangeText(const CString& prefix, const CString& start, const CString& step,
                             const CString& count);

private:
    void OnFieldChange();
};
