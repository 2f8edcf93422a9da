// Writes the program's pictures (res/images, res/cursors) at build time as
// decoded pixels: reading them as PNG when a program starts cost about half a
// millisecond for the few pictures of its first window.
// Usage: ProgramImageMaker <out.inc> <folder> <name>... (names relative to folder)
#include "PixelArrayWriter.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The pixels of `name` as the toolkit decodes them, in a 32-bit format; false
// for a picture that is missing or decodes to another format.
bool ReadPicture(const QString& path, QImage& image)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    image = reader.read();
    return !image.isNull() && (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s out.inc folder name...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    std::vector<QImage> pictures;
    for (int i = 3; i < argc; ++i) {
        pictures.emplace_back();
        if (!ReadPicture(folder + '/' + QString::fromLocal8Bit(argv[i]), pictures.back())) {
            std::fprintf(stderr, "ProgramImageMaker: %s is no 24- or 32-bit PNG\n", argv[i]);
            return 1;
        }
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Made by ProgramImageMaker: the program's pictures, decoded.\n");
    for (size_t i = 0; i < pictures.size(); ++i)
        WritePixelArray(out, "kPixels" + std::to_string(i), pictures[i]);
    std::fprintf(out, "const ProgramPicture kProgramPictures[] = {\n");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage& p = pictures[i];
        std::fprintf(out, "    {\"%s\", %d, %d, %s, kPixels%d},\n", argv[3 + i], p.width(), p.height(),
                     p.format() == QImage::Format_ARGB32 ? "QImage::Format_ARGB32" : "QImage::Format_RGB32", int(i));
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
