// The project window's width, kept between runs of the runtime in
// "Settings"/"DockWndPos". The designer neither reads nor writes it: its
// project window starts at the initial width every time.
#pragma once

constexpr int kInitialDockWndPos = 200;

// The stored width, or the initial one when nothing was stored.
int LoadDockWndPos();
void SaveDockWndPos(int pos);
