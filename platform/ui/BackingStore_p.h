// A top-level window's backing store, sized and resident before its first paint.
// Internal to the window layer.
#pragma once

class QWidget;

// Called as a top-level window is shown: its backing store is given the
// window's size now (the paint that follows finds it sized) and its pixels
// are made resident in one call instead of a fault per page as the
// background is filled.
void PopulateBackingStore(QWidget* window);
