// Data exchange between a dialog's members and its controls, by control id.
// DoDataExchange calls these; with m_bSaveAndValidate the controls' values go
// to the members (and are checked), otherwise the members fill the controls.
// A refused value shows a message, gives its control the focus again and
// ends the exchange (UpdateData answers FALSE).
#pragma once

#include "platform/core/String.h"

class CWnd;
class QWidget;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control of an id (remembered for Fail); a missing control ends the exchange.
    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);
    // Focuses the last control and ends the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Edits (and spin boxes for numbers), GBK text.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// Check boxes: 0, 1, or 2 (indeterminate).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Radio groups: the index of the checked button of the group that starts at
// nIDC (-1 for none). The group is the first button's button group, else the
// radio buttons beside it in the same parent.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Combo boxes and list boxes.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Loading selects the first item that starts with the text (an editable box shows the text).
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);

// Checks, after the DDX_ call of the same control. Lengths are GBK bytes; on
// loading, the edit is limited to that many bytes. On loading a range sets a
// spin box's range.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
