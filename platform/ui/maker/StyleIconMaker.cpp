// Writes, when the tree is built, the pictures the toolkit's style gives the
// bars' extension buttons and the windows' title-bar buttons, in both
// directions, as pixels: the style reads some of them from PNG files, and
// that first read loads every image plug-in to find one for the file. Run on
// the offscreen platform.
// Usage: StyleIconMaker <out.inc>
#include "platform/gdi/maker/PixelArrayWriter.h"
#include "platform/ui/StyleIconTable_p.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QStyleOption>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr Qt::LayoutDirection kDirections[] = {Qt::LeftToRight, Qt::RightToLeft};
constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr QIcon::State kStates[] = {QIcon::Off, QIcon::On};

struct Entry {
    QStyle::StandardPixmap which;
    Qt::LayoutDirection direction;
    QIcon::Mode mode;
    QIcon::State state;
    QImage image;
};

const char* FormatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32: return "QImage::Format_RGB32";
    case QImage::Format_ARGB32: return "QImage::Format_ARGB32";
    case QImage::Format_ARGB32_Premultiplied: return "QImage::Format_ARGB32_Premultiplied";
    default: return nullptr;
    }
}

// Each picture the icon holds, in the order it holds them: an icon made of
// them in that order answers every size as the style's does. False when a
// picture is scaled or not of 32 bits.
bool CollectPictures(QStyle::StandardPixmap which, Qt::LayoutDirection direction, const QIcon& icon,
                     std::vector<Entry>& entries)
{
    bool any = false;
    for (QIcon::Mode mode : kModes)
        for (QIcon::State state : kStates)
            for (const QSize& size : icon.availableSizes(mode, state)) {
                const QPixmap pixmap = icon.pixmap(size, 1.0, mode, state);
                if (pixmap.size() != size || pixmap.devicePixelRatio() != 1.0 || !FormatName(pixmap.toImage().format()))
                    return false;
                entries.push_back({which, direction, mode, state, pixmap.toImage()});
                any = true;
            }
    return any;
}

bool WriteTable(const char* path, const QString& style, const std::vector<Entry>& entries)
{
    FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fprintf(out, "// Made by StyleIconMaker: pictures of the toolkit's style.\n");
    std::fprintf(out, "const char kStyleIconStyle[] = \"%s\";\n", style.toUtf8().constData());
    for (size_t i = 0; i < entries.size(); ++i)
        WritePixelArray(out, "kStyleIconPixels" + std::to_string(i), entries[i].image);
    std::fprintf(out, "const StyleIconPicture kStyleIconPictures[] = {\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        std::fprintf(out,
                     "    {QStyle::StandardPixmap(%d), Qt::LayoutDirection(%d), QIcon::Mode(%d), QIcon::State(%d), "
                     "%d, %d, %s, kStyleIconPixels%zu},\n",
                     int(e.which), int(e.direction), int(e.mode), int(e.state), e.image.width(), e.image.height(),
                     FormatName(e.image.format()), i);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.inc\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QStyle* style = QApplication::style();
    std::vector<Entry> entries;
    for (QStyle::StandardPixmap which : kDeferredStylePictures)
        for (Qt::LayoutDirection direction : kDirections) {
            QStyleOption option;
            option.direction = direction;
            if (!CollectPictures(which, direction, style->standardIcon(which, &option), entries)) {
                std::fprintf(stderr, "StyleIconMaker: picture %d of style %s is none or not plain pixels\n",
                             int(which), style->name().toUtf8().constData());
                return 1;
            }
        }
    return WriteTable(argv[1], style->name(), entries) ? 0 : 1;
}
