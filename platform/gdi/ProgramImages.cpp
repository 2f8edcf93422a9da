#include "platform/gdi/ProgramImages.h"

#include <cstdint>
#include <cstring>

namespace {

// A picture of res/ as the build decoded it.
struct ProgramPicture {
    const char* name;
    int width;
    int height;
    QImage::Format format;
    const uint32_t* pixels;
};

#include "ProgramPictures.inc"

} // namespace

// The image shows the build's pixels in place; whoever changes it changes a copy.
QImage LoadProgramImage(const char* name)
{
    for (const ProgramPicture& p : kProgramPictures)
        if (name && std::strcmp(p.name, name) == 0)
            return QImage(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height,
                          qsizetype(p.width) * qsizetype(sizeof(uint32_t)), p.format);
    return QImage();
}
