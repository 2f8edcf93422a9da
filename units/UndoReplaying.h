// The process-wide replay flag of the undo log. Every undo record builder
// returns at once while it is set, so a replay, which runs the ordinary edits,
// never records. It is a flag, not a counter: a nested replay clears it when
// it ends, and nothing after it records anyway.
#pragma once

extern int g_bUndoReplaying;

// Sets the flag for its lifetime and clears it on every way out.
class UndoReplayScope {
public:
    UndoReplayScope() { g_bUndoReplaying = 1; }
    ~UndoReplayScope() { g_bUndoReplaying = 0; }
    UndoReplayScope(const UndoReplayScope&) = delete;
    UndoReplayScope& operator=(const UndoReplayScope&) = delete;
};
