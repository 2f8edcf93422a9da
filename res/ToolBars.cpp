// The browse tool bar: its slots' commands and its image strip, 24 images of
// 22 by 20 pixels on magenta (transparent). Image numbers are those the
// browse tool bar's slots and the respond button address.
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"

namespace {

const CSize kImageSize(22, 20);
constexpr const char* kBrowseStrip = "images/BrowseToolBar.png";

// The sixteen slots' command ids (0: separator), as the bar is built.
const UINT kBrowseSlots[] = {32979, 32980, 32970, 32956, 0,     32953, 32952, 32951,
                             32954, 0,     32949, 57608, 57609, 32993, 0,     32988};

} // namespace

void RegisterShellToolBars()
{
    RegisterToolBarResource(ResId::kBrowseToolBar, kBrowseSlots, kBrowseStrip, kImageSize);
    RegisterToolBarResource(ResId::kBrowseToolBarHot, kBrowseSlots, kBrowseStrip, kImageSize);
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
}
