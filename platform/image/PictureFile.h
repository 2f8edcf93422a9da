// Reading a picture file (BMP, GIF, JPEG, PNG and the other formats of the
// installed image readers) into an image.
#pragma once

#include <QImage>

// The file's first picture; a null image when the file is missing, not a
// picture, damaged or too large to decode.
QImage ReadPictureFile(const char* path);
