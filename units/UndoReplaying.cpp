/*
 * Defines the one replay flag, clear at start, so edits record.
 */
#include "units/UndoReplaying.h"

int g_bUndoReplaying = 0;
