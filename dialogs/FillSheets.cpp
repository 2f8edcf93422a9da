/*
 * Runs two modal property sheets and turns the page shown last into a result. The pages live on
 * the stack and share one local page index, which a page overwrites when it becomes active. After
 * OK that index alone decides which page is asked for its values. The caller's output is written
 * only on OK, so a cancelled sheet leaves it as it was.
 */
#include "dialogs/FillSheets.h"

#include "dialogs/DlgPaternPage.h"
#include "dialogs/DlgPaternPage1.h"
#include "dialogs/DlgPatternPic.h"
#include "dialogs/DlgPureColorPage.h"
#include "dialogs/DlgTexturePage.h"
#include "platform/ui/PropertySheet.h"

namespace {

constexpr UINT kIdsBackground = 174;
constexpr UINT kIdsTextFill = 175;
constexpr int kRegularFormKind = 32;
constexpr int kCombinedFormKind = 48;

// Neither sheet has 应用 or 帮助.
void PlainSheet(CPropertySheet& sheet) { sheet.m_psh.dwFlags = (sheet.m_psh.dwFlags | PSH_NOAPPLYNOW) & ~PSH_HASHELP; }

} // namespace

int FirstBackgroundPage(const UnitBackground& background)
{
    // A negative style means that no fill is set, so fill.kind is not consulted here.
    if (background.fill.style < 0)
        return background.picture ? kPicturePage : kSolidColourPage;
    switch (background.fill.kind) {
    case kFillPattern: return kPatternPage;
    case kFillPicture: return kPicturePage;
    case kFillTexture: return kTexturePage;
    case kFillSolid: return kSolidColourPage;
    default: return kGradientPage;
    }
}

BOOL RunBackgroundSheet(const UnitBackground& background, int formKind, CWnd* parent, BackgroundChoice* choice)
{
    int page = kGradientPage;
    DlgPaternPage1 gradient(&background, &page);
    CDlgTexturePage texture(&background, &page);
    CDlgPaternPage pattern(&background, &page);
    CDlgPatternPic picture(&background, &page);
    CDlgPureColorPage solid(&background, &page, TRUE);
    CPropertySheet sheet(kIdsBackground, parent);
    PlainSheet(sheet);
    if (formKind == kRegularFormKind || formKind == kCombinedFormKind) {
        sheet.AddPage(&solid);
    } else {
        // The pages are added in the order of FillPageNumber, 0 to 4, because the number from
        // FirstBackgroundPage is used as the tab index. With the solid page alone that index could
        // be out of range, so that branch selects nothing.
        for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{&gradient, &texture, &pattern, &picture, &solid})
            sheet.AddPage(p);
        sheet.SetActivePage(FirstBackgroundPage(background));
    }
    if (sheet.DoModal() != IDOK)
        return FALSE;
    choice->page = page;
    switch (page) {
    case kGradientPage: gradient.GetFillBlock(&choice->fill); break;
    // Textures and pictures leave choice->fill as the caller had it, so a reader must go by
    // choice->page first.
    case kTexturePage:
        choice->path = texture.GetTexturePath();
        choice->mode = kPictureTiled;
        break;
    case kPatternPage: pattern.GetFillBlock(&choice->fill); break;
    case kPicturePage:
        choice->path = picture.GetPicturePath();
        choice->mode = picture.GetMode();
        break;
    // The solid page yields just a colour, so its block is built here; style 1 is non-negative,
    // which marks the fill as set.
    default:
        InitFillBlock(&choice->fill);
        choice->fill.style = 1;
        choice->fill.color = int32_t(solid.GetColor());
        choice->fill.kind = kFillSolid;
        break;
    }
    return TRUE;
}

BOOL RunTextFillSheet(FillBlock* fill, CWnd* parent)
{
    UnitBackground background;
    background.fill = *fill;
    // The pages take a whole UnitBackground, so the run's fill is wrapped in a temporary one whose
    // isFill follows the sign of the style.
    background.isFill = fill->style >= 0 ? 1 : 0;
    int page = kGradientPage;
    DlgPaternPage1 gradient(&background, &page);
    CDlgTexturePage texture(&background, &page);
    CDlgPaternPage pattern(&background, &page);
    CDlgPatternPic picture(&background, &page);
    CPropertySheet sheet(kIdsTextFill, parent);
    PlainSheet(sheet);
    for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{&gradient, &texture, &pattern, &picture})
        sheet.AddPage(p);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    switch (page) {
    case kGradientPage: gradient.GetFillBlock(fill); break;
    case kTexturePage: texture.GetFillBlock(fill); break;
    case kPatternPage: pattern.GetFillBlock(fill); break;
    default: picture.GetFillBlock(fill); break;
    }
    return TRUE;
}
