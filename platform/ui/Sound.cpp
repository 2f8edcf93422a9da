/*
 * Maps sound ids to resource paths and plays them through a function looked up in a library loaded
 * at run time. The id map, the watcher and the player are function-local statics, made at first
 * use, so a registration may run before main.
 */
#include "platform/ui/Sound.h"

#include "platform/core/ProgramLibrary.h"

#include <map>
#include <string>
#include <utility>

namespace {

// Beside the program: the player (libOrvaneSound.so).
constexpr char kSoundLibrary[] = "OrvaneSound";

std::map<UINT, std::string>& Sounds()
{
    static std::map<UINT, std::string> sounds;
    return sounds;
}

SoundWatcher& Watcher()
{
    static SoundWatcher watcher;
    return watcher;
}

using PlayWave = bool (*)(const char*);

PlayWave Player()
{
    // The lookup runs once: a failed load is kept as null and not tried again.
    static const PlayWave play = [] {
        static CProgramLibrary library;
        return library.Load(kSoundLibrary) ? reinterpret_cast<PlayWave>(library.Resolve("OrvanePlayWave")) : nullptr;
    }();
    return play;
}

} // namespace

void RegisterSoundResource(UINT id, const char* name) { Sounds()[id] = std::string(":/") + (name ? name : ""); }

SoundWatcher SetSoundWatcher(SoundWatcher watcher)
{
    SoundWatcher previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

BOOL PlaySoundResource(UINT id)
{
    // Comes before the lookup, so the watcher also sees unregistered ids.
    if (Watcher())
        Watcher()(id);
    const auto it = Sounds().find(id);
    if (it == Sounds().end())
        return FALSE;
    const PlayWave play = Player();
    return play && play(it->second.c_str()) ? TRUE : FALSE;
}
