/*
 * Chooses a picture file and whether it is tiled or stretched as a background fill. The preview
 * draws through m_pShown, which points at the background's own picture or at the one LoadPicture
 * puts in m_pOwned. The fill holds no path, but an index into CPicturePathList: the constructor
 * looks the path up and GetFillBlock registers it.
 */
#include "dialogs/DlgPatternPic.h"

#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FileDialog.h"
#include "units/PicturePathList.h"

#include <algorithm>

namespace {

enum : int {
    IDC_TILE = 1055,
    IDC_STRETCH = 1056,
    IDC_CHOOSE = 1149,
};

} // namespace

CDlgPatternPic::CDlgPatternPic(const UnitBackground* background, int* pageIndex)
    : CFillPage(IDD, background, pageIndex, kPicturePage)
{
    const FillBlock& fill = m_background.fill;
    if (fill.style > 0 && fill.kind == kFillPicture) {
        CPicturePathList::GetAt(fill.word10, &m_strPath);
        // Any stored mode other than stretched is read as tiled.
        m_nMode = fill.word3 == kPictureStretched ? kPictureStretched : kPictureTiled;
    }
    MapNotify(BN_CLICKED, IDC_CHOOSE, &CDlgPatternPic::OnChoosePicture);
    MapNotify(BN_CLICKED, IDC_TILE, &CDlgPatternPic::OnMode);
    MapNotify(BN_CLICKED, IDC_STRETCH, &CDlgPatternPic::OnMode);
}

BOOL CDlgPatternPic::OnInitDialog()
{
    CFillPage::OnInitDialog();
    CheckRadioButton(IDC_TILE, IDC_STRETCH, m_nMode == kPictureStretched ? IDC_STRETCH : IDC_TILE);
    m_preview.PlaceOver(this, IDC_FILL_PREVIEW, [this](CDC* dc, const CRect& rc) { PaintPreview(dc, rc); });
    // An already loaded picture is borrowed, not owned; the file is read only when there is none.
    if (m_background.picture)
        m_pShown = m_background.picture;
    else if (!m_strPath.IsEmpty())
        LoadPicture(m_strPath);
    return TRUE;
}

// A picture that cannot be read leaves the preview empty.
void CDlgPatternPic::LoadPicture(const CString& path)
{
    CDC* dc = GetDC();
    std::unique_ptr<CFillPicture> picture;
    try {
        picture = std::make_unique<CFillPicture>(dc, path, kPictureTiled);
    } catch (CException* e) {
        // A framework exception caught by pointer must be freed by its catcher. Execution then
        // goes on, so the DC is released on this path too.
        e->Delete();
    }
    ReleaseDC(dc);
    m_pOwned = std::move(picture);
    // Must follow the move, which destroys the earlier picture that m_pShown may still point at.
    m_pShown = m_pOwned && m_pOwned->IsValid() ? m_pOwned.get() : nullptr;
    m_preview.Redraw();
}

void CDlgPatternPic::OnChoosePicture()
{
    static const CString filter = CString::FromUtf8(
        "位图(*.bmp)|*.bmp|JPG(*.jpg)|*.jpg|PCX(*.pcx)|*.pcx|GIF(*.gif)|*.gif|TIF(*.tif)|*.tif|TGA(*.tga)|*.tga||");
    CFileDialog box(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    if (!CZarnDoc::GetLastPictureFolder().IsEmpty())
        box.m_strInitialDir = CZarnDoc::GetLastPictureFolder();
    if (box.DoModal() != IDOK)
        return;
    m_strPath = box.GetPathName();
    LoadPicture(m_strPath);
    // Takes the later of the two separators, so "C:\a\b.bmp" remembers "C:\a". Without a separator
    // the result is -1 and the folder stays unchanged.
    const int slash = std::max(m_strPath.ReverseFind('/'), m_strPath.ReverseFind('\\'));
    if (slash > 0)
        CZarnDoc::SetLastPictureFolder(m_strPath.Left(slash));
}

void CDlgPatternPic::OnMode()
{
    const int mode = IsDlgButtonChecked(IDC_STRETCH) == BST_CHECKED ? kPictureStretched : kPictureTiled;
    if (mode == m_nMode)
        return;
    m_nMode = mode;
    m_preview.Redraw();
}

void CDlgPatternPic::PaintPreview(CDC* dc, const CRect& rc) const
{
    dc->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    // The mode is passed at each paint, so switching it needs no reload.
    if (m_pShown)
        m_pShown->DrawWithMode(dc, rc, m_nMode);
}

void CDlgPatternPic::GetFillBlock(FillBlock* block) const
{
    *block = m_background.fill;
    block->style = 1;
    block->kind = kFillPicture;
    block->word3 = m_nMode;
    // The path joins the list here and not on choosing, so pictures merely tried out are not
    // added.
    block->word10 = CPicturePathList::FindOrAdd(m_strPath);
}
