// Writes a picture's pixels as an array of a made table: for the build tools
// that decode pictures when the tree is built.
#pragma once

#include <QImage>

#include <cstdio>
#include <string>

// `image`, of 32 bits a pixel, as `const uint32_t <name>[]`.
inline void WritePixelArray(FILE* out, const std::string& name, const QImage& image)
{
    constexpr int kPerLine = 8;
    std::fprintf(out, "const uint32_t %s[] = {", name.c_str());
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++n)
            std::fprintf(out, "%s0x%08x,", n % kPerLine ? " " : "\n    ", unsigned(line[x]));
    }
    std::fprintf(out, "\n};\n");
}
