// CComboBox: a drop-down list of texts, each with one data word, and a current
// selection. With the style CBS_OWNERDRAWFIXED the class draws the items itself
// (DrawItem, on a DC whose text and background colours are those of the item's
// state) and gives their height (MeasureItem). The box tells its owner, as
// WM_COMMAND notifications, when a choice ends (CBN_SELENDOK) and when its edit
// text changes (CBN_EDITCHANGE); a box on a control bar tells the bar's frame.
// A box made with Create also tells when its list closes (CBN_CLOSEUP), and
// Enter in its edit field is the command IDOK to the same window.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/ComboBoxEx.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

#include <vector>

class QComboBox;

constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr int CB_ERR = -1;
constexpr UINT CBN_CLOSEUP = 8;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    // The rectangle's height is the open list's; the box itself takes its natural height.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Texts are GBK. The index of the new item.
    int AddString(const char* lpszString);
    // The texts appended in one change of the list (the toolkit settles the
    // box once, not per item); the index of the last, CB_ERR when none.
    int AddStrings(const std::vector<CString>& texts);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // CB_ERR for an index outside the list (the selection is then cleared).
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, CString& rString) const;
    int SetItemData(int nIndex, ULONG_PTR dwItemData);
    ULONG_PTR GetItemData(int nIndex) const;
    // Searches after nStartAfter to the end, then from the top round to it.
    int FindStringExact(int nStartAfter, const char* lpszString) const;
    // Index -1: the selection field.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    BOOL GetDroppedState() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    // The edit field's text (drop-down boxes), or the selected item's text.
    void SetEditText(const char* lpszText);
    CString GetEditText() const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // The item drawn by DrawItem into an image of the given size (tests and
    // the control's own painting).
    void DrawItemInto(CDC* dc, int index, const RECT& rect, UINT state);

    // The window the box's notifications go to.
    CWnd* NotifyTarget() const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;
    QComboBox* Box() const;
    void Notify(UINT code);

private:
    DWORD m_dwCreateStyle = 0;
    int m_nFieldHeight = 0;
    int m_nItemHeight = 0;
};
