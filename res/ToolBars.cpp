// The browse tool bar: its slots' commands and its image strip, 24 images of
// 22 by 20 pixels on magenta (transparent). Image numbers are those the
// browse tool bar's slots and the respond button address.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

const CSize kImageSize(22, 20);
constexpr const char* kBrowseStrip = "images/BrowseToolBar.png";

// The sixteen slots' command ids (0: separator), as the bar is built.
const UINT kBrowseSlots[] = {32979, 32980, 32970, 32956, 0,     32953, 32952, 32951,
                             32954, 0,     32949, 57608, 57609, 32993, 0,     32988};

// The designer's two design tool bars: 16 by 16 pictures with alpha, one per
// button in order (scripts/toolbar-pictures/make-strips). Slots 10, 19 and 38
// of 主要工具 are the places of the font-name, font-size and font-width boxes,
// slots 39 and 40 of 表格工具 those of the line-style and line-width boxes.
const CSize kDesignImageSize(16, 16);
constexpr const char* kDesignMainStrip = "images/DesignMainToolBar.png";
constexpr const char* kDesignTableStrip = "images/DesignTableToolBar.png";

const UINT kDesignMainButtons[] = {
    57600, 57601, 57603, 0,     57607, 57609, 0,     57635, 57634, 57637, 0,     0,     32845, 32846,
    32847, 32849, 0,     57643, 57644, 0,     0,     32803, 32804, 32805, 32806, 0,     32807, 32808,
    32809, 0,     32856, 32857, 0,     32811, 32818, 32819, 32820, 0,     0,     0,     57667,
};

const UINT kDesignTableButtons[] = {
    32771, 32772, 32774, 32775, 0,     32776, 32780, 0,     32785, 32786, 32787, 32788, 32789,
    0,     32783, 32784, 32790, 32791, 32792, 32793, 0,     32794, 32797, 32798, 32799, 32879,
    32880, 0,     32800, 32801, 32866, 32868, 32869, 0,     32944, 32946, 32824, 32825, 0,
    0,     0,
};

static_assert(std::size(kDesignMainButtons) == 41);
static_assert(std::size(kDesignTableButtons) == 41);

} // namespace

void RegisterShellToolBars()
{
    RegisterToolBarResource(ResId::kBrowseToolBar, kBrowseSlots, kBrowseStrip, kImageSize);
    RegisterToolBarResource(ResId::kBrowseToolBarHot, kBrowseSlots, kBrowseStrip, kImageSize);
    RegisterToolBarResource(ResId::kDesignToolBar, kDesignMainButtons, kDesignMainStrip, kDesignImageSize);
    RegisterToolBarResource(ResId::kTableToolBar, kDesignTableButtons, kDesignTableStrip, kDesignImageSize);
}

// The project window's pictures: the 41 item icons of the trees, and the
// nine tab icons with their mask.
constexpr UINT kProjectIcons = 237;
constexpr UINT kProjectTabs = 248;
constexpr UINT kProjectTabsMask = 249;
// The marker before each entry of the simple-input popup.
constexpr UINT kSimpleInputEntry = 286;

void RegisterShellBitmaps()
{
    RegisterBitmapResource(kProjectIcons, "images/ProjectIcons.png");
    RegisterBitmapResource(kProjectTabs, "images/ProjectTabs.png");
    RegisterBitmapResource(kProjectTabsMask, "images/ProjectTabsMask.png");
    RegisterBitmapResource(ResId::kTipBitmap, "images/TipBulb.png");
    RegisterBitmapResource(kSimpleInputEntry, "images/SimpleInputEntry.png");
    // The document windows' picture, under the document type's resource id.
    RegisterBitmapResource(ResId::kDocumentMenu, "images/DocumentIcon.png");
    RegisterBitmapResource(ResId::kFontTrueType, "images/FontTrueType.png");
    RegisterBitmapResource(ResId::kFontRaster, "images/FontRaster.png");
    RegisterBitmapResource(ResId::kExceptionMask, "images/ExceptionMask.png");
    RegisterBitmapResource(ResId::kExceptionPicture, "images/ExceptionPicture.png");
}

void RegisterShellResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterShellMenus();
    RegisterShellAccelerators();
    RegisterShellToolBars();
    RegisterShellAnimations();
    RegisterShellSounds();
    RegisterShellBitmaps();
}
