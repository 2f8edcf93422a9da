// Set while the document's undo or redo records are replayed: every record
// builder then returns at once and the permission tests let every edit through.
#pragma once

extern int g_bUndoReplaying;
