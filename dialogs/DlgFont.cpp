/*
 * Runs a two-tab dialog whose handlers read their controls and write into two records owned by the
 * caller. SetFormat has to come before the dialog opens, because OnInitDialog reads the run
 * through m_pRun without a check; SetFontList must come before it too, or the face list stays
 * empty. While OnInitDialog fills the controls, m_bFilling makes the handlers of text boxes ignore
 * the changes this causes. The character handlers write their own fields, while the effect, offset
 * and spacing handlers meet in UpdateEffect, which rereads that whole group. DrawPreview then
 * paints from the run record, so a handler stores first and redraws last.
 */
#include "dialogs/DlgFont.h"

#include "dialogs/FillSheets.h"
#include "dialogs/UpDownField.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Written by OnStyle for a style without bold. Being below kWeightBold, it reads back through
// StyleOf as not bold.
constexpr int kWeightPlain = 200;
constexpr int kWeightBold = 700;
constexpr int kFirstSizeItem = 8;
constexpr int kLastSizeItem = 72;
constexpr int kSpinWidth = 10;
constexpr int kFirstSpinId = kUpDownId;
constexpr int kSampleFirst = 356; // "Vantu"
constexpr int kSampleSecond = 686;
constexpr RECT kTabRect = {8, 8, 352, 34};

// The position of a name is its style value: 斜黑体 stands at 3, which is kStyleBold | kStyleItalic.
// OnInitDialog selects by this position and OnStyle turns the position back into bits, so the
// order must not change.
const char* const kStyleNames[] = {"常规", "黑体", "斜体", "斜黑体"};
// The position of a radio button is the effect value kept in the run, both when OnInitDialog
// checks one and when CheckedEffect reads them back.
const int kEffectRadios[] = {CDlgFont::IDC_PLAIN, CDlgFont::IDC_SHADOW, CDlgFont::IDC_RELIEF};
// Same order as the limits in OnInitDialog and as m_spins; EnableEffectControls counts on the two
// offsets coming before the spacing.
const int kOffsetEdits[] = {CDlgFont::IDC_OFFSET_X, CDlgFont::IDC_OFFSET_Y, CDlgFont::IDC_SPACING};

enum Page { kGeneral = 0, kExtended = 1 };

int Clamp(int value, int lower, int upper) { return value < lower ? lower : value > upper ? upper : value; }

// The size and width boxes: one decimal, trailing zeros and point dropped.
CString PointsBoxText(float points)
{
    CString text;
    text.Format("%.1f", double(points));
    // The zeros must go before the point: "10.0" becomes "10." and then "10", while "10.5" stays.
    // The point also stops the trimming, so 0 gives "0" and not an empty text.
    text.TrimRight('0');
    text.TrimRight('.');
    return text;
}

} // namespace

CDlgFont::CDlgFont(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_font.txt");
    MapNotifyHdr(TCN_SELCHANGE, IDC_TABS, &CDlgFont::OnTabChanged);
    MapNotify(CBN_SELCHANGE, IDC_FACE, &CDlgFont::OnFace);
    // Size, width and style can be typed as well as picked, and a combo box reports the two by
    // different messages, so both lead to one handler.
    MapNotify(CBN_SELCHANGE, IDC_SIZE, &CDlgFont::OnSize);
    MapNotify(CBN_EDITCHANGE, IDC_SIZE, &CDlgFont::OnSize);
    MapNotify(CBN_SELCHANGE, IDC_WIDTH, &CDlgFont::OnWidth);
    MapNotify(CBN_EDITCHANGE, IDC_WIDTH, &CDlgFont::OnWidth);
    MapNotify(CBN_SELCHANGE, IDC_STYLE, &CDlgFont::OnStyle);
    MapNotify(CBN_EDITCHANGE, IDC_STYLE, &CDlgFont::OnStyle);
    MapNotify(BN_CLICKED, IDC_UNDERLINE, &CDlgFont::OnUnderline);
    MapNotify(BN_CLICKED, IDC_STRIKEOUT, &CDlgFont::OnStrikeOut);
    MapNotify(BN_CLICKED, IDC_SUPERSCRIPT, &CDlgFont::OnSuperscript);
    MapNotify(BN_CLICKED, IDC_SUBSCRIPT, &CDlgFont::OnSubscript);
    MapNotify(CBN_SELCHANGE, IDC_COLOUR, &CDlgFont::OnColour);
    MapNotify(CBN_SELCHANGE, IDC_BACK_COLOUR, &CDlgFont::OnBackColour);
    MapNotify(CBN_SELCHANGE, IDC_SHADOW_COLOUR, &CDlgFont::OnShadowColour);
    MapNotify(BN_CLICKED, IDC_TEXTURE, &CDlgFont::OnTexture);
    // The range takes in each id from IDC_PLAIN to IDC_RELIEF, so the radio buttons need
    // consecutive ids with no other button between them.
    MapNotifyRange(BN_CLICKED, IDC_PLAIN, IDC_RELIEF, &CDlgFont::OnEffect);
    MapNotify(EN_CHANGE, IDC_OFFSET_X, &CDlgFont::OnOffset);
    MapNotify(EN_CHANGE, IDC_OFFSET_Y, &CDlgFont::OnOffset);
    MapNotify(EN_CHANGE, IDC_SPACING, &CDlgFont::OnSpacing);
}

CDlgFont::~CDlgFont() = default;

// Builds the style from two bits, which also makes it the item to select in the style box. Weight
// 700 with italic gives 1 | 2 = 3; weight 600 without italic gives 0.
int CDlgFont::StyleOf(const LOGFONTA& font)
{
    return (font.lfWeight >= kWeightBold ? kStyleBold : 0) | (font.lfItalic ? kStyleItalic : 0);
}

// Keeps both pointers and works out the three numbers the extended page opens on. With an effect,
// extraPoints holds the spacing plus the size of the horizontal offset, as UpdateEffect stores it,
// so the offset is taken off again: extraPoints 5 with offset -3 shows a spacing of 2. A run with
// less extra room than its offset shows 0 rather than a negative spacing.
void CDlgFont::SetFormat(RunFormat* run, CharFormatChange* change)
{
    m_pRun = run;
    m_pChange = change;
    if (run->effect == kEffectNone) {
        m_nOffsetX = m_nOffsetY = 1;
        m_nSpacing = run->extraPoints;
    } else {
        m_nOffsetX = run->effectXPoints;
        m_nOffsetY = run->effectYPoints;
        m_nSpacing = std::max(0, run->extraPoints - std::abs(run->effectXPoints));
    }
}

BOOL CDlgFont::OnInitDialog()
{
    // Set before the base class call, which moves the numbers into the edit boxes and so sets off
    // EN_CHANGE. Without the flag OnOffset would mark an effect as set before the user had touched
    // anything.
    m_bFilling = true;
    CDialog::OnInitDialog();
    m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(kTabRect), this, IDC_TABS);
    m_tabs.InsertItem(kGeneral, CString::FromUtf8("常规"));
    m_tabs.InsertItem(kExtended, CString::FromUtf8("扩展"));
    m_faces.SubclassDlgItem(IDC_FACE, this);
    m_sizes.SubclassDlgItem(IDC_SIZE, this);
    m_widths.SubclassDlgItem(IDC_WIDTH, this);
    m_styles.SubclassDlgItem(IDC_STYLE, this);
    FillFaces();
    FillSizes(m_sizes, false);
    FillSizes(m_widths, true);
    for (const char* name : kStyleNames)
        m_styles.AddString(CString::FromUtf8(name));

    const RunFormat& run = *m_pRun;
    // Set as text and not as a selection, because a size such as 10.5 is not among the whole
    // numbers of the list.
    m_sizes.SetWindowText(PointsBoxText(run.pointSize));
    m_widths.SetWindowText(PointsBoxText(run.pointWidth));
    m_styles.SetCurSel(StyleOf(run.font));
    CheckDlgButton(IDC_UNDERLINE, run.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_STRIKEOUT, run.font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SUPERSCRIPT, run.vertPos == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SUBSCRIPT, run.vertPos == 2 ? BST_CHECKED : BST_UNCHECKED);

    const bool effect = run.effect != kEffectNone;
    if (m_colour.SubclassDlgItem(IDC_COLOUR, this)) {
        m_colour.FillColors();
        m_colour.SetCurSel(m_colour.FindColor(run.textColor));
    }
    // A run without an effect opens on black, whatever its effectColor holds.
    if (m_shadowColour.SubclassDlgItem(IDC_SHADOW_COLOUR, this)) {
        m_shadowColour.FillColors();
        m_shadowColour.SetCurSel(m_shadowColour.FindColor(effect ? run.effectColor : RGB(0, 0, 0)));
    }
    if (m_backColour.SubclassDlgItem(IDC_BACK_COLOUR, this)) {
        m_backColour.FillColors();
        m_backColour.AddAutoItem(RGB(255, 255, 255));
        m_backColour.SetCurSel(m_backColour.FindColor(run.backColor));
    }
    const int limits[][2] = {{-kOffsetLimit, kOffsetLimit}, {-kOffsetLimit, kOffsetLimit}, {0, kSpacingLimit}};
    for (size_t i = 0; i < std::size(kOffsetEdits); ++i)
        AttachUpDown(this, m_spins[i], kOffsetEdits[i], kFirstSpinId + int(i), limits[i][0], limits[i][1]);
    // A value above kEffectRelief falls back to the first button, which keeps the index inside the
    // array. CheckDlgButton sends no click, so OnEffect does not run here.
    CheckDlgButton(kEffectRadios[run.effect <= kEffectRelief ? run.effect : 0], BST_CHECKED);
    EnableEffectControls(effect);
    m_preview.PlaceOver(this, IDC_PREVIEW, [this](CDC* dc, const CRect& rc) { DrawPreview(dc, rc); });
    ShowPage(kGeneral);
    m_bFilling = false;
    return TRUE;
}

// Uses the same limits as the arrows and UpdateEffect, but refuses where UpdateEffect clamps: an
// offset of 30 goes into the records as 24 while it is typed, and is rejected here on validation.
void CDlgFont::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_OFFSET_X, m_nOffsetX);
    DDV_MinMaxInt(pDX, m_nOffsetX, -kOffsetLimit, kOffsetLimit);
    DDX_Text(pDX, IDC_OFFSET_Y, m_nOffsetY);
    DDV_MinMaxInt(pDX, m_nOffsetY, -kOffsetLimit, kOffsetLimit);
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    DDV_MinMaxInt(pDX, m_nSpacing, 0, kSpacingLimit);
}

// Lists a repeated face name once, under the first font that has it, so an item's position can
// differ from its font's. The item data therefore carries the font index for OnFace: fonts A, A, B
// give two items with data 0 and 2.
void CDlgFont::FillFaces()
{
    if (!m_pFonts)
        return;
    for (size_t i = 0; i < m_pFonts->size(); ++i) {
        const CString face((*m_pFonts)[i].elfLogFont.lfFaceName);
        if (m_faces.FindStringExact(-1, face) >= 0)
            continue;
        const int item = m_faces.AddString(face);
        m_faces.SetItemData(item, DWORD_PTR(i));
    }
    // A face that is not in the list gives -1, which leaves the box without a selection; the run
    // keeps its face until the user picks another.
    m_faces.SetCurSel(m_faces.FindStringExact(-1, CString(m_pRun->font.lfFaceName)));
}

// Offers the whole sizes from 8 to 72, both included; the width box gets 0 ahead of them.
void CDlgFont::FillSizes(CComboBox& box, bool withNatural)
{
    if (withNatural)
        box.AddString("0");
    for (int points = kFirstSizeItem; points <= kLastSizeItem; ++points) {
        CString text;
        text.Format("%d", points);
        box.AddString(text);
    }
}

void CDlgFont::ShowPage(int page)
{
    const int shown = page == kExtended ? IDC_EXTENDED_PAGE : IDC_GENERAL_PAGE;
    const int hidden = page == kExtended ? IDC_GENERAL_PAGE : IDC_EXTENDED_PAGE;
    if (CWnd* w = GetDlgItem(hidden))
        w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(shown))
        w->ShowWindow(SW_SHOW);
    // The arrows sit on the dialog, not on the page.
    for (CSpinButtonCtrl& spin : m_spins)
        if (spin.m_hWnd)
            spin.ShowWindow(page == kExtended ? SW_SHOW : SW_HIDE);
    // Selecting a tab from code sends no TCN_SELCHANGE, so this does not come back through
    // OnTabChanged.
    m_tabs.SetCurSel(page);
}

void CDlgFont::OnTabChanged(NMHDR*, LRESULT* result)
{
    ShowPage(m_tabs.GetCurSel());
    *result = 0;
}

// Leaves the spacing box and the third pair of arrows alone, because spacing also applies to a run
// without an effect.
void CDlgFont::EnableEffectControls(BOOL enable)
{
    for (int id : {int(IDC_OFFSET_X), int(IDC_OFFSET_Y), int(IDC_SHADOW_COLOUR)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable);
    for (int i = 0; i < 2; ++i)
        if (m_spins[i].m_hWnd)
            m_spins[i].EnableWindow(enable);
}

CString CDlgFont::ComboText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CDlgFont::RedrawPreview()
{
    if (m_preview.m_hWnd)
        m_preview.Redraw();
}

void CDlgFont::DrawPreview(CDC* dc, const CRect& client)
{
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // With no size there is nothing to lay out, so the preview stays a white area.
    if (!m_pRun || m_pRun->pointSize <= 0.0f)
        return;
    const CString sample = LoadStringById(kSampleFirst) + LoadStringById(kSampleSecond);
    // A copy, because the character count and the object are cleared for the sample and the
    // caller's record must keep its own.
    RunFormat format = *m_pRun;
    format.charCount = 0;
    format.object = nullptr;
    const int fontHeight = CScreenScale::PointsToPixelsY(format.pointSize);
    // Centres one line of the font's height: a 20 pixel font in a 60 pixel area starts 20 below
    // its top. A font taller than the area starts above it, so both edges are cut alike.
    const int top = client.top + (client.Height() - fontHeight) / 2;
    const CRect area(client.left, top, client.right, client.bottom);
    CUnit unit(area, nullptr, &format.font, kAlignCenter);
    unit.SetMargins(CRect(0, 0, 0, 0), 1);
    unit.SetRect(area, 1, 1);
    unit.SetText(&sample);
    unit.SetAllRunsFormat(&format, TRUE);
    unit.DrawPlain(dc);
}

// ---- 常规 --------------------------------------------------------------------

void CDlgFont::OnFace()
{
    const int item = m_faces.GetCurSel();
    if (item < 0 || !m_pFonts)
        return;
    const size_t index = size_t(m_faces.GetItemData(item));
    if (index >= m_pFonts->size())
        return;
    const LOGFONTA& chosen = (*m_pFonts)[index].elfLogFont;
    LOGFONTA& font = m_pRun->font;
    const LOGFONTA kept = font;
    // Takes the whole font description, so that fields such as the character set come from the
    // chosen face, then puts back the size, weight and style fields, which other controls decide.
    font = chosen;
    font.lfHeight = kept.lfHeight;
    font.lfWidth = kept.lfWidth;
    font.lfWeight = kept.lfWeight;
    font.lfItalic = kept.lfItalic;
    font.lfUnderline = kept.lfUnderline;
    font.lfStrikeOut = kept.lfStrikeOut;
    m_pChange->face = &chosen;
    RedrawPreview();
}

void CDlgFont::OnSize()
{
    if (m_bFilling)
        return;
    const CString text = ComboText(IDC_SIZE);
    // The sign is dropped, so "-12" counts as 12.
    const float points = std::fabs(float(std::atof(text.GetString())));
    m_pRun->pointSize = points;
    m_pChange->pointSize = points;
    // An emptied box reads as 0 while a new size is being typed; the preview keeps its last
    // picture until there is a size again.
    if (points > 0.0f)
        RedrawPreview();
}

void CDlgFont::OnWidth()
{
    if (m_bFilling)
        return;
    const float points = std::fabs(float(std::atof(ComboText(IDC_WIDTH).GetString())));
    m_pRun->pointWidth = points;
    m_pChange->pointWidth = points;
    // Redraws for 0 too, unlike OnSize, because 0 is one of the widths offered.
    RedrawPreview();
}

void CDlgFont::OnStyle()
{
    if (m_bFilling)
        return;
    const CString text = ComboText(IDC_STYLE);
    const auto* found = std::find_if(std::begin(kStyleNames), std::end(kStyleNames),
                                     [&text](const char* name) { return text == CString::FromUtf8(name); });
    // A name still being typed changes nothing.
    if (found == std::end(kStyleNames))
        return;
    const int style = int(found - std::begin(kStyleNames));
    m_pRun->font.lfWeight = (style & kStyleBold) ? kWeightBold : kWeightPlain;
    m_pRun->font.lfItalic = (style & kStyleItalic) ? 1 : 0;
    // Replaces bits 0 and 1 and keeps the underline and strikeout bits: 7 with 斜体 picked becomes
    // (7 & ~3) | 2 = 6. The mask marks both bits as decided, so that a cleared bit means switched
    // off and not left alone.
    m_pChange->styleValues = (m_pChange->styleValues & ~3) | style;
    m_pChange->styleMask |= 3;
    RedrawPreview();
}

void CDlgFont::OnUnderline()
{
    const bool on = IsDlgButtonChecked(IDC_UNDERLINE) == BST_CHECKED;
    m_pRun->font.lfUnderline = on ? 1 : 0;
    m_pChange->styleValues = on ? (m_pChange->styleValues | 4) : (m_pChange->styleValues & ~4);
    // Marked for switching off as well as on; only the mask tells a removed underline from an
    // untouched one.
    m_pChange->styleMask |= 4;
    RedrawPreview();
}

void CDlgFont::OnStrikeOut()
{
    const bool on = IsDlgButtonChecked(IDC_STRIKEOUT) == BST_CHECKED;
    m_pRun->font.lfStrikeOut = on ? 1 : 0;
    m_pChange->styleValues = on ? (m_pChange->styleValues | 8) : (m_pChange->styleValues & ~8);
    m_pChange->styleMask |= 8;
    RedrawPreview();
}

void CDlgFont::OnSuperscript()
{
    const bool on = IsDlgButtonChecked(IDC_SUPERSCRIPT) == BST_CHECKED;
    // Superscript and subscript share vertPos, so one box clears the other. Unchecking from code
    // sends no click, so OnSubscript does not run and reset the value stored below.
    if (on)
        CheckDlgButton(IDC_SUBSCRIPT, BST_UNCHECKED);
    m_pRun->vertPos = on ? 1 : 0;
    m_pChange->vertPos = int8_t(m_pRun->vertPos);
    RedrawPreview();
}

void CDlgFont::OnSubscript()
{
    const bool on = IsDlgButtonChecked(IDC_SUBSCRIPT) == BST_CHECKED;
    if (on)
        CheckDlgButton(IDC_SUPERSCRIPT, BST_UNCHECKED);
    m_pRun->vertPos = on ? 2 : 0;
    m_pChange->vertPos = int8_t(m_pRun->vertPos);
    RedrawPreview();
}

void CDlgFont::OnColour()
{
    if (m_colour.GetCurSel() < 0)
        return;
    const COLORREF colour = m_colour.GetSelectedColor();
    m_pRun->textColor = colour;
    // A plain colour takes the place of a fill chosen through OnTexture, so the fill style is
    // reset in both records.
    m_pRun->textFill.style = -1;
    m_pChange->setTextColour = 1;
    m_pChange->textColour = colour;
    m_pChange->textFill.style = -1;
    RedrawPreview();
}

void CDlgFont::OnBackColour()
{
    if (m_backColour.GetCurSel() < 0)
        return;
    const COLORREF colour = m_backColour.GetSelectedColor();
    m_pRun->backColor = colour;
    m_pChange->setBackColour = 1;
    m_pChange->backColour = colour;
    RedrawPreview();
}

void CDlgFont::OnShadowColour()
{
    if (m_shadowColour.GetCurSel() < 0)
        return;
    m_pRun->effectColor = m_shadowColour.GetSelectedColor();
    m_pChange->effectColour = m_pRun->effectColor;
    RedrawPreview();
}

void CDlgFont::OnTexture()
{
    // The sheet works on a copy, so leaving it without a result changes neither record.
    FillBlock fill = m_pRun->textFill;
    if (!RunTextFillSheet(&fill, this))
        return;
    m_pRun->textFill = fill;
    m_pChange->textFill = fill;
    RedrawPreview();
}

// ---- 扩展 --------------------------------------------------------------------

int CDlgFont::CheckedEffect() const
{
    for (size_t i = 0; i < std::size(kEffectRadios); ++i)
        if (IsDlgButtonChecked(kEffectRadios[i]) == BST_CHECKED)
            return int(i);
    return kEffectNone;
}

// Rereads the effect, offsets, spacing and colours together, because the room stored in
// extraPoints depends on several of them at once.
void CDlgFont::UpdateEffect()
{
    const BYTE effect = BYTE(CheckedEffect());
    auto typed = [this](int id, int lower, int upper, int fallback) {
        CString text;
        GetDlgItemText(id, text);
        // An empty box counts as the fallback, and a lone minus sign reads as 0, so half-typed
        // input gives a usable number without a message.
        return text.IsEmpty() ? fallback : Clamp(std::atoi(text.GetString()), lower, upper);
    };
    const int x = typed(IDC_OFFSET_X, -kOffsetLimit, kOffsetLimit, 0);
    const int y = typed(IDC_OFFSET_Y, -kOffsetLimit, kOffsetLimit, 0);
    const int spacing = typed(IDC_SPACING, 0, kSpacingLimit, 0);
    RunFormat& run = *m_pRun;
    run.effect = effect;
    run.effectXPoints = x;
    run.effectYPoints = y;
    // With an effect the horizontal offset adds to the room after a character, whichever way it
    // points: offset -3 and spacing 2 store 5. SetFormat undoes this sum, so the two must change
    // together.
    run.extraPoints = effect == kEffectNone ? spacing : std::abs(x) + spacing;
    if (m_shadowColour.GetCurSel() >= 0)
        run.effectColor = m_shadowColour.GetSelectedColor();
    if (m_backColour.GetCurSel() >= 0)
        run.backColor = m_backColour.GetSelectedColor();
    CharFormatChange& change = *m_pChange;
    change.effectKind = effect;
    change.effectPoints[0] = x;
    change.effectPoints[1] = y;
    change.effectColour = run.effectColor;
    change.characterSpacing = run.extraPoints;
    RedrawPreview();
}

void CDlgFont::OnEffect(UINT id)
{
    const bool plain = int(id) == IDC_PLAIN;
    EnableEffectControls(!plain);
    // The two flags stay opposite: a plain run asks for the effect to be removed, another choice
    // for it to be set.
    m_pChange->setEffect = plain ? 0 : 1;
    m_pChange->clearEffect = plain ? 1 : 0;
    UpdateEffect();
}

void CDlgFont::OnOffset()
{
    if (m_bFilling)
        return;
    // The offset boxes are enabled only while an effect is chosen, so typing in them implies one.
    m_pChange->setEffect = 1;
    UpdateEffect();
}

void CDlgFont::OnSpacing()
{
    if (m_bFilling)
        return;
    // Leaves setEffect and clearEffect as they are, since a new spacing neither adds nor removes
    // an effect.
    UpdateEffect();
}
