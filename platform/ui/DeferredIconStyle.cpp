#include "platform/ui/DeferredIconStyle_p.h"

#include "platform/ui/DeferredIcon_p.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <iterator>

namespace {

// Asked for by every bar, docked window and document window as it is made,
// and shown only when a bar runs out of room, a docked window has no title
// bar of its own, or a document window's title bar or menu shows.
constexpr QStyle::StandardPixmap kDeferred[] = {
    QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
    QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton,
    QStyle::SP_TitleBarMaxButton};

bool IsDeferred(QStyle::StandardPixmap which)
{
    return std::find(std::begin(kDeferred), std::end(kDeferred), which) != std::end(kDeferred);
}

// The program shows no logo of the toolkit: a window's menu button shows the
// window's own picture, and without one a blank of the size asked for. (A
// document window is made with the toolkit's logo in its menu corner, which
// its blank picture replaces at once: the logo cost a read of every image
// plug-in.)
class BlankMenuIcon : public QIconEngine {
public:
    QIconEngine* clone() const override { return new BlankMenuIcon; }
    QString key() const override { return QStringLiteral("BlankMenuIcon"); }
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return Blank(size, 1.0); }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        return Blank(size, scale);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    bool isNull() override { return false; }

private:
    // `size` in device pixels at `scale`.
    static QPixmap Blank(const QSize& size, qreal scale)
    {
        QPixmap blank(size);
        blank.fill(Qt::transparent);
        blank.setDevicePixelRatio(scale);
        return blank;
    }
};

} // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which == SP_TitleBarMenuButton)
        return QIcon(new BlankMenuIcon);
    if (!IsDeferred(which))
        return QProxyStyle::standardIcon(which, option, widget);
    // Asked for with the option of now (or the layout direction of now).
    QStyleOption kept;
    if (option) {
        kept = *option;
        // Only the common part was kept: no subclass of it may be read.
        kept.type = QStyleOption::SO_Default;
        kept.version = QStyleOption::Version;
    } else {
        kept.direction = QGuiApplication::layoutDirection();
    }
    const QPointer<QStyle> base = baseStyle();
    const QPointer<QWidget> asker = const_cast<QWidget*>(widget); // null once gone
    // The toolkit's style has a picture for each of these.
    return QIcon(new DeferredIcon([base, which, kept, asker] {
        return base ? base->standardIcon(which, &kept, asker.data()) : QIcon();
    }));
}

void InstallDeferredIconStyle()
{
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}
