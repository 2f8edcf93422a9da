/*
 * Builds a gradient fill from a style, one or two colours or a hue range, a brightness and an
 * invert flag. The constructor and OnInitDialog unpack a stored fill into members and controls;
 * the handlers then change the members and redraw what depends on them. The swatches show each
 * style at a fixed brightness, the preview shows the current one. OnOK packs the members back into
 * m_fill, and GetFillBlock hands that out with the invert flag, which lives in the painter until
 * then.
 */
#include "dialogs/DlgPaternPage1.h"

#include "platform/gdi/DC.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

enum : int {
    IDC_INVERT = 1054,
    IDC_ONE_COLOUR = 1086,
    IDC_TWO_COLOURS = 1087,
    IDC_COLOUR_ONE = 1088,
    IDC_COLOUR_TWO = 1089,
    IDC_BRIGHTNESS = 1091,
    IDC_VALUE_MODE = 1092,
    IDC_HUE_MODE = 1094,
    IDC_HUE_END = 1095,
    IDC_HUE_START = 1096,
    IDC_COLOUR_BAR = 1097,
};

// Styles 1 to 18 in rows of six, then 19 to 22.
constexpr int kSwatchIds[DlgPaternPage1::kStyleCount] = {1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075,
                                                         1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083,
                                                         1084, 1085, 1098, 1099, 1100, 1101};
constexpr int kSliderMax = 100;
constexpr int kHalf = kSliderMax / 2;
constexpr float kFullCircle = 360.0f;
constexpr float kNoBrightness = 0.00001f;
constexpr int kColourBarStyle = 15;
// What the swatches always show: the default brightness.
constexpr GradientPair kSwatchValues{0.0f, 1.0f};
constexpr GradientPair kSwatchSaturations{1.0f, 0.0f};

// Fields 4 to 9 are floats kept as raw bits in integers, at index 0 to 5. A plain conversion would
// lose the fraction, so both helpers use bit_cast.
float Word(const FillBlock& f, int field) { return std::bit_cast<float>(f.words4to9[field - 4]); }
void SetWord(FillBlock* f, int field, float v) { f->words4to9[field - 4] = std::bit_cast<int32_t>(v); }

// Stored floats come back as the positions they were taken from: rounded,
// as truncating 0.4f * 50 would give one less.
int Position(float v) { return int(std::lround(v)); }

} // namespace

DlgPaternPage1::DlgPaternPage1(const UnitBackground* background, int* pageIndex)
    : CFillPage(IDD, background, pageIndex, kGradientPage)
{
    m_fill = m_background.fill;
    const int kind = FillKind();
    if (kind == kFillValueGradient || kind == kFillHueGradient) {
        m_nStyle = m_fill.style;
        // A style outside the range leaves m_nSelected at -1, and no swatch gets a frame.
        if (m_nStyle >= kFirstGradientStyle && m_nStyle <= kLastGradientStyle)
            m_nSelected = m_nStyle - 1;
        m_painter.SetInvert(m_fill.word10);
    }
    MapNotifyRange(BN_CLICKED, IDC_ONE_COLOUR, IDC_TWO_COLOURS, &DlgPaternPage1::OnColourCountId);
    MapNotify(BN_CLICKED, IDC_VALUE_MODE, &DlgPaternPage1::OnMode);
    MapNotify(BN_CLICKED, IDC_HUE_MODE, &DlgPaternPage1::OnMode);
    MapNotify(BN_CLICKED, IDC_INVERT, &DlgPaternPage1::OnInvert);
    for (const UINT code : {UINT(CBN_SELENDOK), UINT(CBN_SELCHANGE)}) {
        MapNotify(code, IDC_COLOUR_ONE, &DlgPaternPage1::OnColourOne);
        MapNotify(code, IDC_COLOUR_TWO, &DlgPaternPage1::OnColourTwo);
    }
}

// The id is dropped because OnColourCount reads the button state itself.
void DlgPaternPage1::OnColourCountId(UINT) { OnColourCount(); }

BOOL DlgPaternPage1::OnInitDialog()
{
    CFillPage::OnInitDialog();
    for (CColorCombo* combo : {&m_colourOne, &m_colourTwo}) {
        if (combo->SubclassDlgItem(combo == &m_colourOne ? IDC_COLOUR_ONE : IDC_COLOUR_TWO, this)) {
            combo->ResetContent();
            combo->FillColors();
            combo->SetCurSel(combo->FindColor(0));
        }
    }
    m_brightness.SubclassDlgItem(IDC_BRIGHTNESS, this);
    m_hueStart.SubclassDlgItem(IDC_HUE_START, this);
    m_hueEnd.SubclassDlgItem(IDC_HUE_END, this);
    // The range comes before the positions, since a trackbar keeps its thumb within its range.
    for (CSliderCtrl* slider : {&m_brightness, &m_hueStart, &m_hueEnd})
        slider->SetRange(0, kSliderMax);
    m_brightness.SetPos(kHalf);
    m_hueStart.SetPos(0);
    m_hueEnd.SetPos(kSliderMax);
    CheckRadioButton(IDC_ONE_COLOUR, IDC_TWO_COLOURS, IDC_ONE_COLOUR);
    CheckRadioButton(IDC_VALUE_MODE, IDC_HUE_MODE, IDC_VALUE_MODE);

    // A style of 0 or less counts as no gradient, so the defaults set above remain.
    const int kind = m_fill.style > 0 ? m_fill.kind : 0;
    if (kind == kFillHueGradient) {
        CheckRadioButton(IDC_VALUE_MODE, IDC_HUE_MODE, IDC_HUE_MODE);
        m_bHueMode = true;
        // Words 4 to 6 are the hue, saturation and value at one end of the gradient, 7 to 9 those
        // at the other; OnOK writes the same order.
        m_hue = {Word(m_fill, 4), Word(m_fill, 7)};
        m_saturation = {Word(m_fill, 5), Word(m_fill, 8)};
        m_value = {Word(m_fill, 6), Word(m_fill, 9)};
        // A hue of 90 gives 100 * 90 / 360, position 25.
        m_hueStart.SetPos(Position(kSliderMax * m_hue.first / kFullCircle));
        m_hueEnd.SetPos(Position(kSliderMax * m_hue.second / kFullCircle));
    } else if (kind == kFillValueGradient) {
        m_crA = COLORREF(m_fill.color);
        m_crB = m_crA;
        m_colourOne.SetCurSel(m_colourOne.FindColor(m_crA));
        // Two equal colours are how OnOK stores the one-colour choice, so only a difference brings
        // back the second combo.
        if (m_fill.word3 != m_fill.color) {
            CheckRadioButton(IDC_ONE_COLOUR, IDC_TWO_COLOURS, IDC_TWO_COLOURS);
            m_bTwoColours = true;
            m_crB = COLORREF(m_fill.word3);
            m_colourTwo.SetCurSel(m_colourTwo.FindColor(m_crB));
        }
        m_value = {Word(m_fill, 6), Word(m_fill, 9)};
        m_saturation = {Word(m_fill, 5), Word(m_fill, 8)};
    }
    if (kind == kFillValueGradient || kind == kFillHueGradient) {
        // Undoes TakeBrightness, which leaves the first value at 0 up to the middle. A first value
        // of 0.6 gives 50 * 1.6 = 80; a first value of 0 with a second saturation of 0.6 gives 50
        // - 30 = 20.
        m_nBrightness = m_value.first > kNoBrightness ? Position(kHalf * (m_value.first + 1.0f))
                                                      : kHalf - Position(kHalf * m_saturation.second);
        m_brightness.SetPos(m_nBrightness);
    }
    // The box must start in step with the painter, because OnInvert flips the painter's flag
    // without reading the box.
    CheckDlgButton(IDC_INVERT, m_painter.GetInvert() ? BST_CHECKED : BST_UNCHECKED);

    // Slots count from 0 and styles from 1, hence i + 1 for both painting and choosing.
    for (int i = 0; i < kStyleCount; ++i)
        m_swatches[size_t(i)].PlaceOver(
            this, kSwatchIds[i], [this, i](CDC* dc, const CRect& rc) { PaintSwatch(dc, rc, i + 1); },
            [this, i] { ChooseStyle(i + 1); });
    m_preview.PlaceOver(this, IDC_FILL_PREVIEW, [this](CDC* dc, const CRect& rc) { PaintPreview(dc, rc); });
    m_colourBar.PlaceOver(this, IDC_COLOUR_BAR, [this](CDC* dc, const CRect& rc) { PaintColourBar(dc, rc); });
    EnableControls();
    return TRUE;
}

void DlgPaternPage1::EnableControls()
{
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IDC_COLOUR_ONE, !m_bHueMode);
    enable(IDC_ONE_COLOUR, !m_bHueMode);
    enable(IDC_TWO_COLOURS, !m_bHueMode);
    // The second colour needs colour mode and two colours at once. The brightness slider is not
    // touched here, as it applies in both modes.
    enable(IDC_COLOUR_TWO, !m_bHueMode && m_bTwoColours);
    enable(IDC_HUE_START, m_bHueMode);
    enable(IDC_HUE_END, m_bHueMode);
}

void DlgPaternPage1::RedrawSwatches()
{
    for (CDrawnControl& swatch : m_swatches)
        swatch.Redraw();
}

void DlgPaternPage1::ChooseStyle(int style)
{
    if (style < kFirstGradientStyle || style > kLastGradientStyle)
        return;
    m_nStyle = style;
    // Moves the focus frame, which PaintSwatch draws by comparing style - 1 with this index.
    m_nSelected = style - 1;
    RedrawSwatches();
    m_preview.Redraw();
}

void DlgPaternPage1::SetTwoColours(bool two)
{
    m_bTwoColours = two;
    // With one colour m_crB mirrors m_crA, so the painter can be given both in either case.
    m_crB = two ? m_colourTwo.GetSelectedColor() : m_crA;
    EnableControls();
    RedrawSwatches();
    m_preview.Redraw();
}

void DlgPaternPage1::OnColourCount() { SetTwoColours(IsDlgButtonChecked(IDC_TWO_COLOURS) == BST_CHECKED); }

void DlgPaternPage1::SetHueMode(bool hue)
{
    m_bHueMode = hue;
    EnableControls();
    RedrawSwatches();
    m_preview.Redraw();
    // The bar needs a redraw too, since it is blank outside hue mode.
    m_colourBar.Redraw();
}

void DlgPaternPage1::OnMode() { SetHueMode(IsDlgButtonChecked(IDC_HUE_MODE) == BST_CHECKED); }

void DlgPaternPage1::OnColourOne()
{
    if (m_colourOne.GetCurSel() < 0)
        return;
    m_crA = m_colourOne.GetSelectedColor();
    // Keeps the mirror set up in SetTwoColours when the first colour changes.
    if (!m_bTwoColours)
        m_crB = m_crA;
    RedrawSwatches();
    m_preview.Redraw();
}

void DlgPaternPage1::OnColourTwo()
{
    if (m_colourTwo.GetCurSel() < 0)
        return;
    m_crB = m_colourTwo.GetSelectedColor();
    RedrawSwatches();
    m_preview.Redraw();
}

void DlgPaternPage1::OnInvert()
{
    m_painter.SetInvert(m_painter.GetInvert() ? 0 : 1);
    RedrawSwatches();
    m_preview.Redraw();
}

// Below the middle the gradient darkens towards black, above it the
// saturation falls towards white.
void DlgPaternPage1::TakeBrightness(int position)
{
    m_nBrightness = position;
    if (position < kHalf) {
        // Position 20 gives c = 0.6, so the values run from 0 to 0.4 and the saturations from 1 to
        // 0.6.
        const float c = float(kHalf - position) / kHalf;
        m_value = {0.0f, 1.0f - c};
        m_saturation = {1.0f, c};
    } else {
        // Position 80 gives c = 0.6, so the values run from 0.6 to 1 and the saturations from 0.4
        // to 0. The middle gives c = 0, the default pairs.
        const float c = float(position - kHalf) / kHalf;
        m_value = {c, 1.0f};
        m_saturation = {1.0f - c, 0.0f};
    }
    // The swatches have fixed values and need no redraw.
    m_preview.Redraw();
}

void DlgPaternPage1::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // A slider's scroll message arrives with the slider passed as a CScrollBar pointer. The cast
    // serves to compare addresses; the pointer is not used as a scroll bar.
    if (reinterpret_cast<CWnd*>(pScrollBar) != &m_brightness)
        return;
    const int position = m_brightness.GetPos();
    // Messages that leave the thumb where it was cause no repaint.
    if (position != m_nBrightness)
        TakeBrightness(position);
}

void DlgPaternPage1::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    CWnd* from = reinterpret_cast<CWnd*>(pScrollBar);
    CSliderCtrl* slider = from == &m_hueStart ? &m_hueStart : from == &m_hueEnd ? &m_hueEnd : nullptr;
    if (!slider)
        return;
    switch (nSBCode) {
    case TB_LINEUP:
    case TB_LINEDOWN: {
        // A line step moves the thumb one further and is taken at once.
        const int step = nSBCode == TB_LINEUP ? -1 : 1;
        slider->SetPos(std::clamp(slider->GetPos() + step, 0, slider->GetRangeMax()));
        TakeHue(*slider, slider == &m_hueStart ? &m_hue.first : &m_hue.second);
        break;
    }
    // A drag is taken once, when it ends, which spares a redraw of all the swatches at every thumb
    // move.
    case TB_ENDTRACK: TakeHue(*slider, slider == &m_hueStart ? &m_hue.first : &m_hue.second); break;
    default: break; // thumb moves only place the thumb; pages are ignored
    }
}

void DlgPaternPage1::TakeHue(CSliderCtrl& slider, float* hue)
{
    // Position 25 gives 3.6 * 25, about 90 degrees.
    const float taken = kFullCircle / float(kSliderMax) * float(slider.GetPos());
    // Exact comparison works here because the same position computes the same float again.
    if (taken == *hue)
        return;
    *hue = taken;
    m_preview.Redraw();
    RedrawSwatches();
}

void DlgPaternPage1::PaintSwatch(CDC* dc, const CRect& rc, int style) const
{
    // Null hues select painting by the two colours, in the swatches as in the preview.
    m_painter.Draw(dc, rc, style, &kSwatchValues, &kSwatchSaturations, m_bHueMode ? &m_hue : nullptr, m_crA, m_crB);
    if (style - 1 == m_nSelected)
        dc->DrawFocusRect(rc);
}

void DlgPaternPage1::PaintPreview(CDC* dc, const CRect& rc) const
{
    m_painter.Draw(dc, rc, m_nStyle, &m_value, &m_saturation, m_bHueMode ? &m_hue : nullptr, m_crA, m_crB);
}

// The spectrum the hue range is taken from: red at the top, through the
// hues, back to red at the bottom.
void DlgPaternPage1::PaintColourBar(CDC* dc, const CRect& rc) const
{
    // Outside hue mode there is no range to pick, so the bar blends into the dialog.
    if (!m_bHueMode) {
        dc->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        return;
    }
    static constexpr GradientPair kFull{1.0f, 1.0f};
    static constexpr GradientPair kAllHues{0.0f, kFullCircle};
    // A painter of its own keeps the page's invert flag from turning the bar round.
    CGradientPainter(0).Draw(dc, rc, kColourBarStyle, &kFull, &kFull, &kAllHues, 0, 0);
}

void DlgPaternPage1::OnOK()
{
    // GetFillBlock reads m_fill, so the user's choices, the invert flag apart, show up there only
    // after this has run.
    m_fill.style = m_nStyle;
    SetWord(&m_fill, 4, m_hue.first);
    SetWord(&m_fill, 5, m_saturation.first);
    SetWord(&m_fill, 6, m_value.first);
    SetWord(&m_fill, 7, m_hue.second);
    SetWord(&m_fill, 8, m_saturation.second);
    SetWord(&m_fill, 9, m_value.second);
    m_fill.color = int32_t(m_crA);
    // Storing the first colour twice is what marks a one-colour fill on reopening.
    m_fill.word3 = int32_t(m_bTwoColours ? m_crB : m_crA);
    m_fill.kind = m_bHueMode ? kFillHueGradient : kFillValueGradient;
}

void DlgPaternPage1::GetFillBlock(FillBlock* block) const
{
    *block = m_fill;
    block->word10 = m_painter.GetInvert();
}
