// The text of pane 1 of the main window's status bar (the size of the active
// cell, the record position).
#pragma once

class CStatusBar;

// Sizes pane 1 to the text (at least 30 pixels) and shows it; the status bar,
// or null when the main window has none.
CStatusBar* SetStatusPaneText(const char* text);
