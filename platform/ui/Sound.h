// The program's sounds: wave files of its resources, named by id as the
// pictures are, played by the sound library beside the program.
#pragma once

#include "platform/core/Types.h"

#include <functional>

// Sound `id` is the resource ":/<name>".
void RegisterSoundResource(UINT id, const char* name);
// Starts sound `id` and returns at once; FALSE when the program has no such
// sound or its sound library is missing.
BOOL PlaySoundResource(UINT id);
// Sees each sound the program asks for, before it starts, so that tests
// learn what a window played on a machine that hears nothing.
using SoundWatcher = std::function<void(UINT id)>;
// Installs `watcher` (empty for none) and returns the previous one.
SoundWatcher SetSoundWatcher(SoundWatcher watcher);
