// CComboBox: a drop-down list of texts with a current selection. With the
// style CBS_OWNERDRAWFIXED the class draws the items itself (DrawItem, on a
// DC whose text and background colours are those of the item's state) and
// gives their height (MeasureItem).
#pragma once

#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

class QComboBox;

constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Texts are GBK. The index of the new item.
    int AddString(const char* lpszString);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // CB_ERR for an index outside the list (the selection is then cleared).
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, CString& rString) const;
    int FindStringExact(int nStartAfter, const char* lpszString) const;
    // Index -1: the selection field.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // The item drawn by DrawItem into an image of the given size (tests and
    // the control's own painting).
    void DrawItemInto(CDC* dc, int index, const RECT& rect, UINT state);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;
    QComboBox* Box() const;

private:
    int m_nFieldHeight = 0;
    int m_nItemHeight = 0;
};
