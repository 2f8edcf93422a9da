// CListBox: stands on a list of a dialog's layout (SubclassDlgItem). Texts are
// GBK. Changes made through the class's calls tell nobody; the person's
// selection and double clicks reach the dialog as LBN_SELCHANGE and LBN_DBLCLK.
#pragma once

#include "platform/ui/Wnd.h"

class QListWidget;

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    // The index of the new item.
    virtual int AddString(const char* lpszItem);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const;
    // LB_ERR without a selection.
    int GetCurSel() const;
    // LB_ERR for an index outside the list (the selection is then cleared).
    int SetCurSel(int nSelect);
    int GetText(int nIndex, CString& rString) const;
    // The first item after `nStartAfter` (-1: from the start, wrapping round)
    // that begins with the text, ignoring case; LB_ERR when none does.
    int FindString(int nStartAfter, const char* lpszItem) const;

protected:
    QListWidget* List() const;
};
