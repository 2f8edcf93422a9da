// The sound the About boxes play as they open.
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"

void RegisterShellSounds() { RegisterSoundResource(ResId::kAboutSound, "sounds/About.wav"); }
