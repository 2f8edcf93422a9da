#include "platform/ui/DeferredIconStyle_p.h"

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

// Asks the base style for the icon the first time a picture or a size is
// wanted, with the option of the time it was asked for (or the layout
// direction of then), and answers with it from then on.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* base, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
        : m_base(base), m_which(which), m_widget(const_cast<QWidget*>(widget))
    {
        if (option) {
            m_option = *option;
            // Only the common part was kept: no subclass of it may be read.
            m_option.type = QStyleOption::SO_Default;
            m_option.version = QStyleOption::Version;
        } else {
            m_option.direction = QGuiApplication::layoutDirection();
        }
    }

    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The picture of the size asked for, at the scale QIcon asked with: 1
    // here, the given scale below.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Made().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Made().availableSizes(mode, state);
    }
    // The toolkit's style has a picture for each of these, so sizing a button
    // by whether it has one needs none made.
    bool isNull() override { return m_made && m_icon.isNull(); }

private:
    const QIcon& Made()
    {
        if (!m_made && m_base) {
            m_icon = m_base->standardIcon(m_which, &m_option, m_widget);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_base;
    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget; // null once gone
    QStyleOption m_option;
    QIcon m_icon;
    bool m_made = false;
};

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
    return QIcon(new DeferredStandardIcon(baseStyle(), which, option, widget));
}

void InstallDeferredIconStyle()
{
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}
