#include "platform/ui/DeferredIconStyle_p.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

namespace {

bool IsDeferred(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

// Asks the base style for the icon the first time a picture or a size is
// wanted, with the layout direction of the time it was asked for, and answers
// with it from then on.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* base, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_base(base), m_which(which)
    {
        m_option.direction = direction;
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
    bool isNull() override { return Made().isNull(); }

private:
    const QIcon& Made()
    {
        if (!m_made && m_base) {
            m_icon = m_base->standardIcon(m_which, &m_option, nullptr);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_base;
    QStyle::StandardPixmap m_which;
    QStyleOption m_option;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (!IsDeferred(which))
        return QProxyStyle::standardIcon(which, option, widget);
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
}

void InstallDeferredIconStyle()
{
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}
