// The busy animation of the browse bar, drawn here: a ring of dots whose dark
// head goes round once per clip.
#include "platform/ui/AnimateCtrl.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSize = 24;
constexpr int kDots = 8;
constexpr UINT kFrameMs = 100;

QImage BusyFrame(int head)
{
    QImage frame(kSize, kSize, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double centre = kSize / 2.0;
    const double radius = kSize / 2.0 - 4;
    for (int i = 0; i < kDots; ++i) {
        const int behind = (head - i + kDots) % kDots; // 0 at the head
        const int grey = 40 + behind * 25;
        p.setBrush(QColor(grey, grey, grey));
        const double angle = 2 * std::numbers::pi * i / kDots;
        p.drawEllipse(QPointF(centre + radius * std::sin(angle), centre - radius * std::cos(angle)), 2.5, 2.5);
    }
    return frame;
}

} // namespace

void RegisterShellAnimations()
{
    std::vector<QImage> frames;
    for (int i = 0; i < kDots; ++i)
        frames.push_back(BusyFrame(i));
    RegisterAnimationResource(ResId::kBusyAnimation, std::move(frames), kFrameMs);
}
