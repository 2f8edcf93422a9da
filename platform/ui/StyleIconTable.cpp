/*
 * Makes icons from pixel arrays compiled in through StyleIcons.inc, gathering the pictures that
 * match a standard pixmap and direction into one icon.
 */
#include "platform/ui/StyleIconTable_p.h"

#include <QPixmap>

namespace {

#include "StyleIcons.inc"

} // namespace

// Keeps the pointer and the span without copying, so both must outlive the table.
StyleIconTable::StyleIconTable(const char* style, std::span<const StyleIconPicture> pictures)
    : m_style(style), m_pictures(pictures)
{
}

const StyleIconTable& StyleIconTable::Made()
{
    static const StyleIconTable made(kStyleIconStyle, kStyleIconPictures);
    return made;
}

bool StyleIconTable::IsOf(const QStyle& style) const { return style.name() == QLatin1String(m_style); }

QIcon StyleIconTable::Icon(QStyle::StandardPixmap which, Qt::LayoutDirection direction) const
{
    QIcon icon;
    for (const StyleIconPicture& p : m_pictures)
        if (p.which == which && p.direction == direction) {
            // Wraps the pixels in place, four bytes each (16 wide makes 64-byte rows); fromImage
            // then makes the pixmap's own copy.
            const QImage pixels(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height,
                                qsizetype(p.width) * qsizetype(sizeof(uint32_t)), p.format);
            icon.addPixmap(QPixmap::fromImage(pixels), p.mode, p.state);
        }
    return icon;
}
