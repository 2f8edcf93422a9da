/*
 * Shows the texture bitmaps in a scrolling grid of swatches, with a preview of the selected one.
 * OnInitDialog lists the paths; the pictures are loaded at the first paint and kept under the same
 * indexes. A swatch's slot plus the scroller's first index gives its texture. A click changes
 * m_nSelected, from which the preview, the path and the fill block are taken.
 */
#include "dialogs/DlgTexturePage.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/FileFind.h"
#include "platform/gdi/DC.h"
#include "units/PicturePathList.h"

namespace {

constexpr int IDC_ROWS = 1102;
constexpr int IDC_FIRST_SWATCH = 1103;

} // namespace

CDlgTexturePage::CDlgTexturePage(const UnitBackground* background, int* pageIndex)
    : CFillPage(IDD, background, pageIndex, kTexturePage)
{
}

std::vector<CString> CDlgTexturePage::ListTextures()
{
    std::vector<CString> paths;
    const CString folder = FindProgramFile("Texture");
    if (folder.IsEmpty())
        return paths;
    CFileFind find;
    BOOL more = find.FindFile(folder + "/*.bmp");
    while (more) {
        // FindNextFile makes the next file current and tells whether another follows, so the last
        // file is still handled in the pass where `more` turns false.
        more = find.FindNextFile();
        if (!find.IsDirectory())
            paths.push_back(find.GetFilePath());
    }
    return paths;
}

BOOL CDlgTexturePage::OnInitDialog()
{
    CFillPage::OnInitDialog();
    m_paths = ListTextures();
    m_nSelected = 0;
    m_bar.SubclassDlgItem(IDC_ROWS, this);
    m_scroller.Reset(&m_bar, GetTextureCount());
    // The first index is read at paint time, so scrolling needs only a redraw: with a first index
    // of 5, slot 3 shows texture 8.
    for (int slot = 0; slot < CSwatchScroller::kShown; ++slot)
        m_swatches[size_t(slot)].PlaceOver(
            this, IDC_FIRST_SWATCH + slot,
            [this, slot](CDC* dc, const CRect& rc) { PaintTexture(dc, rc, m_scroller.GetFirst() + slot); },
            [this, slot] { ClickSwatch(slot); });
    m_preview.PlaceOver(this, IDC_FILL_PREVIEW, [this](CDC* dc, const CRect& rc) { PaintTexture(dc, rc, m_nSelected); });
    return TRUE;
}

// Every texture is read once, on the first paint; one that cannot be read
// leaves its swatch empty.
void CDlgTexturePage::LoadPictures(CDC* dc)
{
    m_bLoaded = true;
    for (const CString& path : m_paths) {
        std::unique_ptr<CFillPicture> picture;
        try {
            picture = std::make_unique<CFillPicture>(dc, path, kPictureTiled);
        } catch (CException* e) {
            e->Delete();
        }
        if (picture && !picture->IsValid())
            picture.reset();
        // A failed picture is stored as null, which keeps m_pictures in step with m_paths.
        m_pictures.push_back(std::move(picture));
    }
}

void CDlgTexturePage::PaintTexture(CDC* dc, const CRect& rc, int index)
{
    if (!m_bLoaded)
        LoadPictures(dc);
    // Filled for every index, so a slot beyond the last texture is blank after scrolling.
    dc->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    if (index >= 0 && index < int(m_pictures.size()) && m_pictures[size_t(index)])
        m_pictures[size_t(index)]->DrawWithMode(dc, rc, kPictureTiled);
}

void CDlgTexturePage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The preview is not redrawn, as its texture does not depend on the scroll position.
    if (pScrollBar != &m_bar || !m_scroller.Scroll(nSBCode, nPos))
        return;
    for (CDrawnControl& swatch : m_swatches)
        swatch.Redraw();
}

void CDlgTexturePage::ClickSwatch(int slot)
{
    const int index = m_scroller.GetFirst() + slot;
    // A click on a slot beyond the last texture leaves the selection as it was.
    if (index < 0 || index >= GetTextureCount())
        return;
    m_nSelected = index;
    m_preview.Redraw();
}

CString CDlgTexturePage::GetTexturePath() const
{
    // m_nSelected is 0 even when no texture was found; the test against the count then gives the
    // empty path.
    return m_nSelected >= 0 && m_nSelected < GetTextureCount() ? m_paths[size_t(m_nSelected)] : CString();
}

void CDlgTexturePage::GetFillBlock(FillBlock* block) const
{
    *block = m_background.fill;
    // The fields not set here keep the values of the page's background fill.
    block->style = 1;
    block->kind = kFillTexture;
    block->word10 = CPicturePathList::FindOrAdd(GetTexturePath());
}
