// The pictures of the program's resources (res/: tool-bar strips, animation
// clips, cursor shapes), by name, for the window layer.
#pragma once

#include <QImage>

// The picture "name" ("cursors/Pen.png"); a null image when there is none.
QImage LoadProgramImage(const char* name);
