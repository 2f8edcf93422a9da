/*
 * Collects a style, a width and two colours for table lines and writes them into the caller's
 * settings record as the controls change, not just on OK. Style, width and colours each have a
 * change flag that is set with the value, so an attribute the user never touched stays unflagged.
 * Picking a style sample fills and enables the width list, so a style comes before a width. The
 * samples and the preview are painted by callbacks that read the scroll position, the chosen style
 * and the combo selections, so a handler that changes these must redraw them.
 */
#include "dialogs/DlgLine.h"

#include "platform/core/NumberParse.h"
#include "platform/core/StringArray.h"
#include "platform/gdi/DC.h"

#include <algorithm>

namespace {

enum : int {
    IDC_FIRST_SAMPLE = 1153,
    IDC_STYLE_BAR = 1168,
    IDC_MARKED = 1162,
    IDC_ALL = 1163,
    IDC_REGION = 1164,
    IDC_REGION_BORDER = 1165,
    IDC_REGION_INNER = 1166,
    IDC_UNIT = 1167,
    IDC_BORDER = 1116,
    IDC_VERTICAL = 1222,
    IDC_BOTH = 1224,
    IDC_FORE = 1172,
    IDC_BACK = 1056,
    IDC_WIDTH = 1179,
    IDC_PREVIEW = 1090,
    IDC_WIDTH_LABEL = 1205,
};

// The scope radios in group order, and the scope code each sets.
const int kScopeRadios[7] = {IDC_MARKED, IDC_ALL, IDC_REGION, IDC_REGION_BORDER, IDC_REGION_INNER, IDC_UNIT, IDC_BORDER};
// Paired with kScopeRadios by position, so both tables must change together: IDC_ALL at index 1
// has code 5.
const int kScopeCodes[7] = {1, 5, 2, 3, 4, 6, 7};
constexpr int kRegionScope = 2;
constexpr int kMarkedLineScope = 1;
constexpr float kLeastWidth = 0.001f;
const char* const kDefaultWidth = "0.5";

const DWORD kHelpPopups[] = {1153, 1,  1154, 2,  1155, 3,  1156, 4,  1157, 5,  1158, 6,  1159, 7,  1160, 8,
                             1162, 9,  1163, 10, 1164, 11, 1165, 12, 1166, 13, 1167, 14, 1116, 15, 1222, 16,
                             1223, 17, 1224, 18, 1172, 19, 1056, 20, 1179, 21, 1090, 22, 1205, 23, 1168, 24,
                             IDOK, 25, IDCANCEL, 26, IDHELP_BUTTON, 27, 0, 0};

} // namespace

// Indexed by first visible style plus slot, so this order is the order on screen.
const DWORD CDlgLine::kStyleCodes[kStyleCount] = {LINE_SOLID,  LINE_DOUBLE,    LINE_TRIPLE,         LINE_DASH,
                                                  LINE_DOT,    LINE_DOT_SPARSE, LINE_DASH_DOT,      LINE_DASH_OPEN,
                                                  LINE_DASH_LONG_SHORT, LINE_DASH_DOT_DOT, LINE_ZIGZAG,
                                                  LINE_DOUBLE_ZIGZAG, LINE_SHADED};

CDlgLine::CDlgLine(LineStyleSettings* settings, int plainTable, CWnd* pParent)
    : CDialog(IDD, pParent), m_pSettings(settings), m_bPlainTable(plainTable)
{
    SetHelpTopic("::/Web/dlg_line.txt", kHelpPopups);
    // Turns the preset scope code into a radio index: code 5 is found at index 1, which is
    // IDC_ALL. A code that is not in the table falls back to index 0, while the record keeps the
    // code it came with.
    const int* code = std::find(std::begin(kScopeCodes), std::end(kScopeCodes), settings->scope);
    m_nScopeIndex = code == std::end(kScopeCodes) ? 0 : int(code - std::begin(kScopeCodes));
    // The scope ids are not one unbroken run, so each radio is mapped as a range of one, which
    // still passes its id to OnScope.
    for (const int id : kScopeRadios)
        MapNotifyRange(BN_CLICKED, UINT(id), UINT(id), &CDlgLine::OnScope);
    MapNotifyRange(BN_CLICKED, IDC_VERTICAL, IDC_BOTH, &CDlgLine::OnSubRange);
    MapNotifyRange(CBN_SELCHANGE, IDC_BACK, IDC_BACK, &CDlgLine::OnColour);
    MapNotifyRange(CBN_SELCHANGE, IDC_FORE, IDC_FORE, &CDlgLine::OnColour);
    MapNotify(CBN_SELCHANGE, IDC_WIDTH, &CDlgLine::OnWidth);
}

BOOL CDlgLine::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CColorCombo* box : {&m_fore, &m_back})
        if (box->SubclassDlgItem(UINT(box == &m_fore ? IDC_FORE : IDC_BACK), this)) {
            box->FillColors();
            // No colour is selected at first; OnColour and DrawPreview test for a negative index
            // to tell this state.
            box->SetCurSel(-1);
        }
    if (m_widths.SubclassDlgItem(IDC_WIDTH, this)) {
        m_widths.ResetContent();
        m_widths.EnableWindow(FALSE);
    }
    if (m_styleBar.SubclassDlgItem(IDC_STYLE_BAR, this)) {
        // Scroll positions are indexes of the first visible style, here 0 to 13 - 8 = 5.
        m_styleBar.SetScrollRange(0, std::max(0, kStyleCount - kVisibleStyles));
        m_styleBar.SetScrollPos(0);
    }
    // The slot number is captured by value because the callbacks run after the loop has ended.
    for (int i = 0; i < kVisibleStyles; ++i)
        m_samples[i].PlaceOver(
            this, IDC_FIRST_SAMPLE + i, [this, i](CDC* dc, const CRect& rc) { DrawSample(dc, rc, i); },
            [this, i] { PickSample(i); });
    m_preview.PlaceOver(this, IDC_PREVIEW, [this](CDC* dc, const CRect& rc) { DrawPreview(dc, rc); });

    CheckDlgButton(kScopeRadios[m_nScopeIndex], BST_CHECKED);
    // Matches the initial m_nSubRange of 2, since checking a button from code sends no click.
    CheckDlgButton(IDC_BOTH, BST_CHECKED);
    auto disable = [this](int id) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    };
    const int preset = m_pSettings->scope;
    // A plain table offers the marked line and the three region radios only when the preset scope
    // calls for them. The other kind of form is left with the whole, the border and, for a preset
    // region, the region radio.
    if (m_bPlainTable) {
        if (preset == kMarkedLineScope)
            EnableSubRanges(FALSE);
        else
            disable(IDC_MARKED);
        if (preset != kRegionScope)
            for (const int id : {IDC_REGION, IDC_REGION_INNER, IDC_REGION_BORDER})
                disable(id);
    } else {
        for (const int id : {IDC_MARKED, IDC_REGION_INNER, IDC_REGION_BORDER, IDC_UNIT})
            disable(id);
        if (preset != kRegionScope)
            disable(IDC_REGION);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void CDlgLine::EnableSubRanges(BOOL enable)
{
    for (int id = IDC_VERTICAL; id <= IDC_BOTH; ++id)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

void CDlgLine::EnableOk()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

// Writes the scope to the record at once. The sub-range radios are off while the marked line is
// chosen, and a new scope alone does not enable OK.
void CDlgLine::OnScope(UINT id)
{
    const int* radio = std::find(std::begin(kScopeRadios), std::end(kScopeRadios), int(id));
    if (radio == std::end(kScopeRadios))
        return;
    m_nScopeIndex = int(radio - std::begin(kScopeRadios));
    m_pSettings->scope = kScopeCodes[m_nScopeIndex];
    EnableSubRanges(int(id) != IDC_MARKED);
}

// Ids 1222, 1223 and 1224 become 0, 1 and 2.
void CDlgLine::OnSubRange(UINT id) { m_nSubRange = int(id) - IDC_VERTICAL; }

void CDlgLine::OnColour(UINT id)
{
    CColorCombo& box = int(id) == IDC_FORE ? m_fore : m_back;
    if (box.GetCurSel() < 0)
        return;
    LineStyleChange& change = m_pSettings->change;
    if (int(id) == IDC_FORE) {
        change.lineColour = box.GetSelectedColor();
        change.changeLineColour = 1;
    } else {
        change.gapColour = box.GetSelectedColor();
        change.changeGapColour = 1;
    }
    EnableOk();
    m_preview.Redraw();
}

// Reads the width from the text of the selected list entry. chosen tells a missing selection apart
// from a real value, as both could otherwise read as 0.
float CDlgLine::SelectedWidth(bool* chosen) const
{
    CString text;
    *chosen = m_widths.GetCurSel() >= 0 && m_widths.GetLBText(m_widths.GetCurSel(), text) != CB_ERR;
    return *chosen ? float(TextToDouble(text)) : 0.0f;
}

void CDlgLine::OnWidth()
{
    bool chosen = false;
    const float width = SelectedWidth(&chosen);
    if (!chosen)
        return;
    m_pSettings->change.width = width;
    m_pSettings->change.changeWidth = 1;
    EnableOk();
    m_preview.Redraw();
}

// Maps the slot to a style through the scroll position: with first visible 3, slot 2 is style 5,
// LINE_DOT_SPARSE. A click on the style already chosen returns early, so the width picked for it
// is not reset.
void CDlgLine::PickSample(int slot)
{
    const int index = m_nFirstVisible + slot;
    if (index >= kStyleCount || kStyleCodes[index] == m_nStyleCode)
        return;
    // The widths the new style takes, from 0.5 point on.
    CStringArray widths;
    FillLineWidthChoices(widths, kStyleCodes[index]);
    m_widths.EnableWindow(TRUE);
    m_widths.ResetContent();
    for (int i = 0; i < widths.GetSize(); ++i)
        m_widths.AddString(widths[i]);
    m_widths.SetCurSel(m_widths.FindStringExact(-1, kDefaultWidth));
    // Selecting an entry from code sends no CBN_SELCHANGE, so OnWidth does not run and the record
    // is set here. The value must agree with kDefaultWidth, which the list shows.
    m_pSettings->change.width = 0.5f;
    m_pSettings->change.changeWidth = 1;
    m_nStyleIndex = index;
    m_nStyleCode = kStyleCodes[index];
    m_pSettings->change.styleCode = m_nStyleCode;
    m_pSettings->change.changeStyle = 1;
    EnableOk();
    // Comes after m_nStyleIndex is set, because DrawSample uses it to place the focus rectangle.
    RedrawSamples();
    m_preview.Redraw();
}

void CDlgLine::RedrawSamples()
{
    for (CDrawnControl& sample : m_samples)
        if (sample.GetSafeHwnd())
            sample.Redraw();
}

void CDlgLine::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != &m_styleBar)
        return;
    const int last = std::max(0, kStyleCount - kVisibleStyles);
    int first = m_nFirstVisible;
    switch (nSBCode) {
    case SB_LINEUP: --first; break;
    case SB_LINEDOWN: ++first; break;
    case SB_PAGEUP: first -= kVisibleStyles; break;
    case SB_PAGEDOWN: first += kVisibleStyles; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = last; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: first = int(nPos); break;
    default: return;
    }
    // From 0 a page down asks for 8 and is held at 5; from 5 a page up asks for -3 and is held at
    // 0.
    first = std::clamp(first, 0, last);
    // The control does not keep a dragged or paged thumb in place by itself, so the position is
    // set even when the first style stays the same.
    m_styleBar.SetScrollPos(first);
    if (first == m_nFirstVisible)
        return;
    m_nFirstVisible = first;
    RedrawSamples();
}

void CDlgLine::DrawSample(CDC* dc, const CRect& client, int slot) const
{
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    const int index = m_nFirstVisible + slot;
    if (index >= kStyleCount)
        return;
    CLineStyle style;
    style.styleCode = kStyleCodes[index];
    style.drawnWidth = GetStyledLineWidth(1, style.styleCode);
    style.lineColour = RGB(0, 0, 0);
    style.gapColour = RGB(255, 255, 255);
    const int top = client.top + (client.Height() - style.drawnWidth) / 2;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&client);
    style.Draw(dc, CRect(client.left, top, client.right, top + style.drawnWidth), FALSE);
    dc->RestoreDC(saved);
    // Compares style indexes, not slots, so the mark scrolls along with its style.
    if (index == m_nStyleIndex)
        dc->DrawFocusRect(&client);
}

// Paints nothing before a style is picked, then a white box. The line itself appears only once
// both colours and a width of at least kLeastWidth are selected.
void CDlgLine::DrawPreview(CDC* dc, const CRect& client) const
{
    if (m_nStyleIndex < 0)
        return;
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    bool chosen = false;
    const float width = SelectedWidth(&chosen);
    if (m_fore.GetCurSel() < 0 || m_back.GetCurSel() < 0 || !chosen || width < kLeastWidth)
        return;
    // The width in pixels at the view's scale, at least one stroke.
    CLineStyle style;
    style.styleCode = m_nStyleCode;
    // A local change record is used, so painting never alters the caller's settings.
    LineStyleChange change;
    change.width = width;
    change.changeWidth = 1;
    style.ApplyChange(change, FALSE, 1.0f);
    style.drawnWidth = std::max(style.drawnWidth, int32_t(GetStyledLineWidth(1, m_nStyleCode)));
    style.lineColour = m_fore.GetSelectedColor();
    style.gapColour = m_back.GetSelectedColor();
    const int top = client.top + (client.Height() - style.drawnWidth) / 2;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&client);
    style.Draw(dc, CRect(client.left, top, client.right, top + style.drawnWidth), FALSE);
    dc->RestoreDC(saved);
}

// Takes the width from the list once more. With nothing selected the record keeps what it had; the
// other values were stored by their handlers.
void CDlgLine::OnOK()
{
    bool chosen = false;
    const float width = SelectedWidth(&chosen);
    if (chosen) {
        m_pSettings->change.width = width;
        m_pSettings->change.changeWidth = 1;
    }
    EndDialog(IDOK);
}
