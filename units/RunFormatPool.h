// RunFormatPool: every distinct run format of the process, kept once. Undo
// records and packed-text blocks name formats by their index here. Entries are
// only appended, so an index stays valid until the process ends. An entry's
// font height and width in pixels and its character count carry no meaning:
// lookups overwrite them, and whoever applies an entry works its device sizes
// out again and sets its own count. Entries never keep an inline object.
#pragma once

#include "platform/core/Types.h"

struct RunFormat;

class RunFormatPool {
public:
    // The index of the run's format, appended when new; -1 for a null run.
    static int Intern(const RunFormat* run);
    // The entry, or null for an index outside the pool.
    static RunFormat* GetAt(int index);
    static int GetCount();
};

// The pool index of a run's format; -1 for a null run.
int InternRunFormat(const RunFormat* run);
