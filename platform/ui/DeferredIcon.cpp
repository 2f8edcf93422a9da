/*
 * Forwards requests for pictures and sizes to Made(), which runs the stored function once and then
 * answers from m_icon.
 */
#include "platform/ui/DeferredIcon_p.h"

#include <utility>

DeferredIcon::DeferredIcon(std::function<QIcon()> make) : m_make(std::move(make)) {}

// A clone taken before the icon is made gets its own copy of the function and makes its own icon.
QIconEngine* DeferredIcon::clone() const { return new DeferredIcon(*this); }

QString DeferredIcon::key() const { return QStringLiteral("DeferredIcon"); }

void DeferredIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

// The picture of the size asked for, at the scale QIcon asked with: 1 here,
// the given scale below.
QPixmap DeferredIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Made().pixmap(size, 1.0, mode, state);
}

QPixmap DeferredIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // QIcon::pixmap takes device-independent pixels, but size counts device pixels: 32x32 at scale
    // 2 is asked for as 16x16 at 2.
    return Made().pixmap(size / scale, scale, mode, state);
}

QSize DeferredIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Made().actualSize(size, mode, state);
}

QList<QSize> DeferredIcon::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Made().availableSizes(mode, state);
}

bool DeferredIcon::isNull() { return !m_make && m_icon.isNull(); }

const QIcon& DeferredIcon::Made()
{
    if (m_make) {
        m_icon = m_make();
        // From here on isNull() goes by the icon itself.
        m_make = nullptr;
    }
    return m_icon;
}
