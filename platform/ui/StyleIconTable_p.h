// The toolkit style's pictures of the bars' extension buttons and of the
// title-bar buttons of docked and document windows, as the style gave them
// when the tree was built, made into icons without reading a file: the style
// reads some from PNG files, and the first such read loads every image
// plug-in. Internal to the window layer.
#pragma once

#include <QIcon>
#include <QImage>
#include <QStyle>

#include <cstdint>
#include <span>

// Asked for by every bar, docked window and document window as it is made,
// and shown only when a bar runs out of room, a docked window has no title
// bar of its own, or a document window's title bar or menu shows.
inline constexpr QStyle::StandardPixmap kDeferredStylePictures[] = {
    QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
    QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton,
    QStyle::SP_TitleBarMaxButton};

// One picture of an icon, in the order the style's icon held it.
struct StyleIconPicture {
    QStyle::StandardPixmap which;
    Qt::LayoutDirection direction;
    QIcon::Mode mode;
    QIcon::State state;
    int width;
    int height;
    QImage::Format format;
    const uint32_t* pixels;
};

class StyleIconTable {
public:
    StyleIconTable(const char* style, std::span<const StyleIconPicture> pictures);

    // The table the build made.
    static const StyleIconTable& Made();

    // Whether the table holds what `style` (a base style, not a proxy) gives.
    bool IsOf(const QStyle& style) const;
    // The icon of `which` in `direction`, holding its pictures as the style's
    // icon did; null when the table has none.
    QIcon Icon(QStyle::StandardPixmap which, Qt::LayoutDirection direction) const;
    std::span<const StyleIconPicture> Pictures() const { return m_pictures; }

private:
    const char* m_style;
    std::span<const StyleIconPicture> m_pictures;
};
