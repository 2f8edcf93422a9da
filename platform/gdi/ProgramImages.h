// The pictures of the program's resources (res/: tool-bar strips, animation
// clips, cursor shapes, bitmaps), by name.
#pragma once

#include <QImage>

// The picture "name" ("cursors/Pen.png"); a null image when there is none.
QImage LoadProgramImage(const char* name);
