// The table-line dialog (193): the style, width and colours of the lines of
// a scope. It fills the caller's settings record; the scope radios write
// their codes into it, the sub-range (vertical, horizontal or both) is read
// after OK.
#pragma once

#include "dialogs/ColorCombo.h"
#include "dialogs/DrawnControl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScrollBar.h"
#include "units/LineStyle.h"

class CDlgLine : public CDialog {
public:
    enum { IDD = 193 };
    // The styles offered, in list order.
    static constexpr int kStyleCount = 13;
    static const DWORD kStyleCodes[kStyleCount];
    static constexpr int kVisibleStyles = 8;

    // settings arrives zero-filled with its scope preset; plainTable 1 for a
    // table form, 0 for a form bound to records.
    CDlgLine(LineStyleSettings* settings, int plainTable, CWnd* pParent = nullptr);

    // 0 vertical lines only, 1 horizontal only, 2 both.
    int GetSubRange() const { return m_nSubRange; }
    int GetFirstVisibleStyle() const { return m_nFirstVisible; }
    int GetChosenStyle() const { return m_nStyleIndex; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // A click on the style sample shown in place slot (0 to 7).
    void PickSample(int slot);

private:
    void OnScope(UINT id);
    void OnSubRange(UINT id);
    void OnColour(UINT id);
    void OnWidth();
    void EnableSubRanges(BOOL enable);
    void EnableOk();
    void DrawSample(CDC* dc, const CRect& client, int slot) const;
    void DrawPreview(CDC* dc, const CRect& client) const;
    void RedrawSamples();
    float SelectedWidth(bool* chosen) const;

    LineStyleSettings* m_pSettings;
    int m_bPlainTable;
    int m_nScopeIndex = 0;
    int m_nSubRange = 2;
    int m_nFirstVisible = 0;
    int m_nStyleIndex = -1;
    DWORD m_nStyleCode = 0;
    CColorCombo m_fore;
    CColorCombo m_back;
    CComboBox m_widths;
    CScrollBar m_styleBar;
    CDrawnControl m_samples[kVisibleStyles];
    CDrawnControl m_preview;
};
