/*
 * Fills an owner-drawn combo box from a font list it only points to, and paints each row itself.
 * Create adds the owner-draw styles, SetFontList hands over two parallel vectors and
 * FillFromFontList adds the names; DrawItem then looks the row's index up in both vectors again.
 * The vectors must therefore outlive the box and keep their order while it shows them.
 */
#include "app/FontNameCombo.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

namespace {
constexpr UINT kStatusBarId = 59393;
constexpr UINT IDS_HELP_PROMPT = 113;
constexpr UINT kTrueTypeMark = 191;
constexpr UINT kRasterMark = 192;
constexpr int kFaceWidth = 8;

void ShowInStatusBar(const CString& text)
{
    CWnd* main = AfxGetMainWnd();
    auto* bar = main ? dynamic_cast<CStatusBar*>(main->GetDlgItem(kStatusBarId)) : nullptr;
    if (bar)
        bar->SetPaneText(0, text);
}
} // namespace

CFontNameCombo::CFontNameCombo(int ownFace, const char* label, int editable)
    : m_strLabel(label), m_bEditable(editable), m_bOwnFace(ownFace)
{
}

// The window goes while the object is still a CFontNameCombo, so messages sent meanwhile still
// reach these overrides.
CFontNameCombo::~CFontNameCombo() { DestroyWindow(); }

int CFontNameCombo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Kept before the base call, since a fixed owner-drawn box asks for its item size while it is
    // being created.
    m_nCtrlId = nID;
    dwStyle |= CBS_OWNERDRAWFIXED | (m_bEditable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
    CComboBox::Create(dwStyle, rect, pParentWnd, nID);
    SetItemHeight(0, kItemHeight);
    return 1;
}

void CFontNameCombo::SetFontList(const std::vector<ENUMLOGFONTEXA>* fonts, const std::vector<UINT>* types)
{
    m_pFonts = fonts;
    m_pTypes = types;
}

void CFontNameCombo::FillFromFontList(const CString& preferredFace)
{
    // Index 2 stays selected when preferredFace is not among the faces added by this call.
    int select = 2;
    if (!m_pFonts)
        return;
    // Entries the box holds already keep their items: item and list indexes agree.
    const size_t held = size_t(GetCount());
    std::vector<CString> faces;
    for (size_t i = held; i < m_pFonts->size(); ++i) {
        faces.emplace_back((*m_pFonts)[i].elfLogFont.lfFaceName);
        if (preferredFace == faces.back())
            select = int(i);
    }
    // In one go: the box settles once, not per face.
    AddStrings(faces);
    // The data points into the font records themselves, so it is good only while the vector keeps
    // its storage.
    for (size_t i = held; i < m_pFonts->size(); ++i)
        SetItemData(int(i), reinterpret_cast<ULONG_PTR>((*m_pFonts)[i].elfLogFont.lfFaceName));
    SetCurSel(select);
}

void CFontNameCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->CtlType = ODT_COMBOBOX;
    lpMeasureItemStruct->CtlID = m_nCtrlId;
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CFontNameCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->hDC;
    const int index = lpDrawItemStruct->itemID;
    // An empty selection field is drawn with index -1, which must not reach the vectors.
    const bool known = m_pFonts && index >= 0 && size_t(index) < m_pFonts->size();
    CFont face;
    CFont* oldFont = nullptr;
    if (m_bOwnFace && known) {
        LOGFONTA lf = (*m_pFonts)[size_t(index)].elfLogFont;
        lf.lfHeight = kItemHeight;
        lf.lfWidth = kFaceWidth;
        face.CreateFontIndirect(&lf);
        oldFont = dc->SelectObject(&face);
    } else {
        oldFont = static_cast<CFont*>(dc->SelectStockObject(ANSI_FIXED_FONT));
    }
    if (index < 0 || !known) {
        if (oldFont)
            dc->SelectObject(oldFont);
        return;
    }
    CBitmap mark;
    // A font without an entry in the types vector gets the raster mark.
    const bool trueType = m_pTypes && size_t(index) < m_pTypes->size() && (*m_pTypes)[size_t(index)] == kTrueTypeFont;
    mark.LoadBitmap(trueType ? kTrueTypeMark : kRasterMark);
    CRect text(lpDrawItemStruct->rcItem);
    text.left += kMarkWidth;
    const bool highlighted = ((lpDrawItemStruct->itemState & ODS_SELECTED) && m_bEditable)
                             || (lpDrawItemStruct->itemAction & ODA_FOCUS);
    const CString name = (*m_pFonts)[size_t(index)].elfLogFont.lfFaceName;
    if (highlighted) {
        dc->FillSolidRect(&text, kHighlight);
        dc->SetBkColor(kHighlight);
        dc->SetTextColor(kHighlightText);
        ShowInStatusBar(m_strLabel + name);
    } else {
        dc->FillSolidRect(&text, dc->GetBkColor());
        ShowInStatusBar(LoadStringById(IDS_HELP_PROMPT));
    }
    // The mark is copied through a memory context, which gets its old bitmap back before the mark
    // is destroyed.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* oldMark = memory.SelectObject(&mark);
    dc->BitBlt(lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top, kMarkWidth, kItemHeight, &memory, 0, 0,
               SRCCOPY);
    memory.SelectObject(oldMark);
    dc->TextOut(text.left, lpDrawItemStruct->rcItem.top, name);
    // The old font goes back before `face` is destroyed, as a font must not be deleted while
    // selected.
    if (oldFont)
        dc->SelectObject(oldFont);
}
