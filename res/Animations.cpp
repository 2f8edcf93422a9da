// The busy animation of the browse bar and the import window: a ring of dots whose dark head goes
// round once per clip, eight frames side by side in one picture.
#include "platform/ui/AnimateCtrl.h"
#include "res/ResourceIds.h"

namespace {

const CSize kFrameSize(24, 24);
constexpr UINT kFrameMs = 100;

} // namespace

void RegisterShellAnimations()
{
    RegisterAnimationResource(ResId::kBusyAnimation, "images/BusyAnimation.png", kFrameSize, kFrameMs);
    RegisterAnimationResource(ResId::kImportAnimation, "images/BusyAnimation.png", kFrameSize, kFrameMs);
}
