#include "platform/ui/DeferredIconStyle_p.h"

#include "platform/ui/DeferredIcon_p.h"
#include "platform/ui/StyleIconTable_p.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <iterator>

namespace {

bool IsDeferred(QStyle::StandardPixmap which)
{
    return std::find(std::begin(kDeferredStylePictures), std::end(kDeferredStylePictures), which) !=
           std::end(kDeferredStylePictures);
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

// The toolkit's style has a picture for each deferred one; the build has those
// of the style it ran under.
QIcon MadeIcon(const QPointer<QStyle>& base, QStyle::StandardPixmap which, const QStyleOption& option,
               const QPointer<QWidget>& asker)
{
    if (!base)
        return QIcon();
    const StyleIconTable& table = StyleIconTable::Made();
    if (table.IsOf(*base)) {
        QIcon built = table.Icon(which, option.direction);
        if (!built.isNull())
            return built;
    }
    return base->standardIcon(which, &option, asker.data());
}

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
    return QIcon(new DeferredIcon([base, which, kept, asker] { return MadeIcon(base, which, kept, asker); }));
}

void InstallDeferredIconStyle()
{
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}
