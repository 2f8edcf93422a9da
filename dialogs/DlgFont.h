// The font dialog (449): the character format of a text run on two tabs,
// 常规 and 扩展, with a preview. Every edit goes at once into the run format
// and into the change record, which marks what was changed so that the
// caller can apply just that to several units; OK only validates.
#pragma once

#include "dialogs/ColorCombo.h"
#include "dialogs/DrawnControl.h"
#include "platform/core/LogFont.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "units/CharFormatChange.h"

#include <vector>

class CDlgFont : public CDialog {
public:
    static constexpr UINT IDD = 449;
    enum : int {
        IDC_FACE = 1044,
        IDC_SIZE = 1045,
        IDC_WIDTH = 1046,
        IDC_UNDERLINE = 1047,
        IDC_STRIKEOUT = 1048,
        IDC_STYLE = 1049,
        IDC_PREVIEW = 1050,
        IDC_PLAIN = 1051,
        IDC_SHADOW = 1052,
        IDC_RELIEF = 1053,
        IDC_SHADOW_COLOUR = 1054,
        IDC_COLOUR = 1055,
        IDC_BACK_COLOUR = 1056,
        IDC_OFFSET_X = 1057,
        IDC_OFFSET_Y = 1058,
        IDC_SPACING = 1059,
        IDC_TEXTURE = 1101,
        IDC_SUPERSCRIPT = 1150,
        IDC_SUBSCRIPT = 1151,
        IDC_TABS = 1568,
        IDC_GENERAL_PAGE = 1569,
        IDC_EXTENDED_PAGE = 1570,
    };
    static constexpr int kOffsetLimit = 24;
    static constexpr int kSpacingLimit = 72;
    // 常规, 黑体, 斜体, 斜黑体: bit 0 bold, bit 1 italic.
    enum Style { kStylePlain = 0, kStyleBold = 1, kStyleItalic = 2, kStyleBoldItalic = 3 };

    explicit CDlgFont(CWnd* pParent = nullptr);
    ~CDlgFont() override;

    // The faces offered, item i standing for font i; the list outlives the
    // dialog and the change, whose face points into it.
    void SetFontList(const std::vector<ENUMLOGFONTEXA>* fonts) { m_pFonts = fonts; }
    // Both records stay the caller's and are edited in place.
    void SetFormat(RunFormat* run, CharFormatChange* change);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The style a run opens on: bold from weight 700.
    static int StyleOf(const LOGFONTA& font);

    int m_nOffsetX = 1;
    int m_nOffsetY = 1;
    int m_nSpacing = 0;

private:
    void FillFaces();
    void FillSizes(CComboBox& box, bool withNatural);
    void ShowPage(int page);
    void EnableEffectControls(BOOL enable);
    void RedrawPreview();
    void DrawPreview(CDC* dc, const CRect& client);
    int CheckedEffect() const;
    // The typed offsets and spacing, clamped, with the combos' colours into
    // both records.
    void UpdateEffect();
    CString ComboText(int id) const;

    void OnTabChanged(NMHDR* hdr, LRESULT* result);
    void OnFace();
    void OnSize();
    void OnWidth();
    void OnStyle();
    void OnUnderline();
    void OnStrikeOut();
    void OnSuperscript();
    void OnSubscript();
    void OnColour();
    void OnBackColour();
    void OnShadowColour();
    void OnTexture();
    void OnEffect(UINT id);
    void OnOffset();
    void OnSpacing();

    RunFormat* m_pRun = nullptr;
    CharFormatChange* m_pChange = nullptr;
    const std::vector<ENUMLOGFONTEXA>* m_pFonts = nullptr;
    CTabCtrl m_tabs;
    CComboBox m_faces, m_sizes, m_widths, m_styles;
    CColorCombo m_colour, m_shadowColour, m_backColour;
    CSpinButtonCtrl m_spins[3];
    CDrawnControl m_preview;
    bool m_bFilling = false;
};
