// The row-height and column-width dialog (157): the sizes of the rows (or
// columns) of the selection, set all alike, multiplied by a ratio, averaged
// or restored, shown in a list beside the former sizes. OK gives the new
// sizes back in the caller's array.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"

#include <vector>

class CUIntArray;

class CDlgRowColInSel : public CDialog {
public:
    enum { IDD = 157 };

    // sizes: one per row (column), replaced on OK; rowNumbers: shown beside
    // them, may be empty; rows: 1 heights, 0 widths.
    CDlgRowColInSel(CUIntArray* sizes, const CUIntArray* rowNumbers, int rows, CWnd* pParent = nullptr);

    // -1 none, 0 all alike, 1 by the ratio.
    int m_nWay = -1;
    float m_fRatio = 1.0f;
    int m_nUniform = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The new size shown for an item.
    CString GetNewSizeText(int item) const;

private:
    void ChooseWay(int way);
    void OnUniform();
    void OnRatio();
    void OnUniformChange();
    void OnRatioChange();
    void OnAverage();
    void OnRestore();
    void ShowNewSizes(const std::vector<int>& sizes);
    void Enable(int id, BOOL enable);
    void MakeDefault(int id);
    // Writes a field without running its change rule.
    void WriteQuietly(int id, const char* text);

    CUIntArray* m_pSizes;
    std::vector<int> m_former;
    std::vector<int> m_rowNumbers;
    int m_bRows;
    bool m_bQuiet = false;
    CListCtrl m_list;
    CSpinButtonCtrl m_spin;
};
