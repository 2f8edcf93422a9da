// The designer's font-name box: every screen font of the font list, each
// with a TrueType or raster mark and its name drawn in its own face. An
// item's index is the index of its font in the list; its data is the face name.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/String.h"
#include "platform/ui/ComboBox.h"

#include <vector>

class CFontNameCombo : public CComboBox {
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kMarkWidth = 16;
    static constexpr COLORREF kHighlight = 0x800000;
    static constexpr COLORREF kHighlightText = 0xFFFFFF;
    static constexpr UINT kTrueTypeFont = 4;

    CFontNameCombo(int ownFace, const char* label, int editable);
    ~CFontNameCombo() override;
    // CBS_OWNERDRAWFIXED is added, with CBS_DROPDOWN when editable, else CBS_DROPDOWNLIST; 1 always.
    int Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The font list the items stand for: records and their font types.
    void SetFontList(const std::vector<ENUMLOGFONTEXA>* fonts, const std::vector<UINT>* types);
    // Adds each face of the list, selecting "宋体" or else the third item.
    void FillFromFontList(const CString& preferredFace);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    CString m_strLabel;
    int m_bEditable;
    UINT m_nCtrlId = 0;
    int m_bOwnFace;
    const std::vector<ENUMLOGFONTEXA>* m_pFonts = nullptr;
    const std::vector<UINT>* m_pTypes = nullptr;
};
