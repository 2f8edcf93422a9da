/*
 * Gives the replay flag its one definition; 0 means no replay.
 */
#include "undo/UndoReplay.h"

int g_bUndoReplaying = 0;
