// CComboBoxEx: a drop-down combo box with an edit line (the query box of the
// browse bar): the edit line and the texts of its list. Picking an entry
// tells the owner CBN_SELENDOK; Enter in the edit line is the command IDOK.
#pragma once

#include "platform/ui/Wnd.h"

class QComboBox;

constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;

class CComboBoxEx : public CWnd {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The text of the edit line (GBK).
    void SetEditText(const char* lpszText);
    CString GetEditText() const;
    // The list's texts (GBK), first to last.
    int GetCount() const;
    CString GetItemText(int index) const;
    int AddString(const char* lpszString);
    // At index (-1 the end); the index it took.
    int InsertString(int index, const char* lpszString);
    int DeleteString(int index);
    void ResetContent();
    // The picked entry, -1 for none.
    int GetCurSel() const;
    int SetCurSel(int index);
    // The height of the edit line, without the drop-down list.
    int GetEditHeight() const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QComboBox* Box() const;
};
