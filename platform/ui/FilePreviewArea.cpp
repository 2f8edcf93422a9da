/*
 * Draws one file's picture through a painter callback and adds that area, with its check box, to a
 * file dialog. A new path clears the state and asks for a repaint; the paint calls the painter,
 * and the size it answers sets how far the picture can scroll. Drags and scroll bars both go
 * through SetOffset, which clamps the offset, copies it back to the bars and repaints. A shown bar
 * shrinks the drawing area, so limits are worked out from the current area each time.
 */
#include "platform/ui/FilePreviewArea_p.h"

#include "platform/gdi/DC.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPreviewSide = 200;
// How near the right or bottom edge the pointer brings up its bar.
constexpr int kBarReach = 10;

} // namespace

FilePreviewArea::FilePreviewArea(FilePreviewPainter painter, bool pans, QWidget* parent)
    : QWidget(parent), m_painter(std::move(painter)), m_bPans(pans)
{
    setObjectName("filePreview");
    setFixedSize(kPreviewSide, kPreviewSide);
    // Without tracking, moves arrive only while a button is held, and ShowBarsNear would not hear
    // of a pointer passing by.
    setMouseTracking(true);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_vbar, m_hbar}) {
        bar->hide();
        bar->setSingleStep(1);
    }
    // Each bar sets its own axis and takes the other from m_offset, so both end in the same clamp.
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int y) { SetOffset(QPoint(m_offset.x(), y)); });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int x) { SetOffset(QPoint(x, m_offset.y())); });
    PlaceBars();
}

void FilePreviewArea::SetPath(const QString& path)
{
    // Naming the same file again keeps the place scrolled to.
    if (path == m_path)
        return;
    m_path = path;
    m_offset = QPoint();
    // The new size is known only after the next paint; until then both maximum offsets are 0 and
    // nothing scrolls.
    m_picture = QSize();
    m_vbar->hide();
    m_hbar->hide();
    update();
}

void FilePreviewArea::SetShown(bool on)
{
    // Turning the preview off keeps path and offset, so turning it on again shows the same part of
    // the picture.
    m_bShown = on;
    if (!on) {
        m_vbar->hide();
        m_hbar->hide();
    }
    update();
}

QRect FilePreviewArea::PreviewRect() const
{
    QRect r = rect();
    if (m_vbar->isVisible())
        r.setRight(r.right() - m_vbar->width());
    if (m_hbar->isVisible())
        r.setBottom(r.bottom() - m_hbar->height());
    return r;
}

void FilePreviewArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect area = PreviewRect();
    if (!m_bShown || m_path.isEmpty() || area.isEmpty() || !m_painter)
        return;
    // The image has just the area's size, so the painter's drawing cannot reach the strip a bar
    // takes.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.AttachSurface(&image);
        const CSize size = m_painter(dc, CRect(0, 0, area.width(), area.height()), CString::FromQString(m_path),
                                     CPoint(m_offset.x(), m_offset.y()));
        dc.DetachTarget();
        // Negative sizes count as 0, which leaves nothing to scroll.
        m_picture = QSize(std::max(0, int(size.cx)), std::max(0, int(size.cy)));
    }
    p.drawImage(area.topLeft(), image);
}

int FilePreviewArea::MaxOffsetX() const
{
    // A picture 500 wide in an area 200 wide gives 300; one that fits gives 0.
    return std::max(0, m_picture.width() - PreviewRect().width());
}

int FilePreviewArea::MaxOffsetY() const
{
    return std::max(0, m_picture.height() - PreviewRect().height());
}

void FilePreviewArea::SetOffset(QPoint offset)
{
    offset = QPoint(std::clamp(offset.x(), 0, MaxOffsetX()), std::clamp(offset.y(), 0, MaxOffsetY()));
    if (offset == m_offset)
        return;
    m_offset = offset;
    SyncBars();
    update();
}

void FilePreviewArea::SyncBars()
{
    const QRect area = PreviewRect();
    // Unblocked, setRange and setValue could emit valueChanged and enter SetOffset again while the
    // bars are half updated.
    const QSignalBlocker vblock(m_vbar), hblock(m_hbar);
    m_vbar->setRange(0, MaxOffsetY());
    m_vbar->setPageStep(area.height());
    m_vbar->setValue(m_offset.y());
    m_hbar->setRange(0, MaxOffsetX());
    m_hbar->setPageStep(area.width());
    m_hbar->setValue(m_offset.x());
}

void FilePreviewArea::PlaceBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_vbar->setGeometry(width() - extent, 0, extent, height());
    m_hbar->setGeometry(0, height() - extent, width(), extent);
}

void FilePreviewArea::resizeEvent(QResizeEvent*)
{
    PlaceBars();
}

// Near the right edge of a taller picture its vertical bar shows, near the
// bottom edge of a wider one the horizontal; anywhere else neither.
void FilePreviewArea::ShowBarsNear(const QPoint& at)
{
    const QRect area = PreviewRect();
    const bool taller = m_picture.height() > area.height(), wider = m_picture.width() > area.width();
    const bool inside = area.contains(at);
    // With an area 200 wide, right() is 199, so x from 190 to 199 brings up the bar. In the corner
    // the vertical bar wins, so the two never show together.
    const bool vertical = inside && taller && at.x() > area.right() - kBarReach;
    const bool horizontal = !vertical && inside && wider && at.y() > area.bottom() - kBarReach;
    // Each repaint runs the painter again, so a move that changes neither bar stops here.
    if (vertical == m_vbar->isVisible() && horizontal == m_hbar->isVisible())
        return;
    m_vbar->setVisible(vertical);
    m_hbar->setVisible(horizontal);
    // The ranges depend on which bars are visible, so this comes after setVisible.
    SyncBars();
    update();
}

void FilePreviewArea::mousePressEvent(QMouseEvent* event)
{
    if (!m_bPans || !m_bShown || event->button() != Qt::LeftButton || !PreviewRect().contains(event->pos()))
        return;
    m_bDragging = true;
    m_dragFrom = event->pos();
}

// A drag moves the picture with the pointer: dragging up shows its lower parts.
void FilePreviewArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPans || !m_bShown)
        return;
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = event->pos() - m_dragFrom;
        // The start point follows the pointer, so each move adds only its own step: 10 pixels up
        // turns an offset of 50 into 60.
        m_dragFrom = event->pos();
        const QRect area = PreviewRect();
        QPoint offset = m_offset;
        if (m_picture.height() > area.height())
            offset.ry() -= moved.y();
        if (m_picture.width() > area.width())
            offset.rx() -= moved.x();
        SetOffset(offset);
        return;
    }
    ShowBarsNear(event->pos());
}

void FilePreviewArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

void AddFilePreview(QFileDialog& box, const FileDialogRequest& request)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!request.preview || !grid)
        return;
    auto* column = new QWidget(&box);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* check = new QCheckBox(request.previewText.ToQString(), column);
    auto* area = new FilePreviewArea(request.preview, request.previewPans, column);
    stack->addWidget(check);
    stack->addWidget(area);
    stack->addStretch();
    const bool on = request.previewOn && *request.previewOn;
    // The first state is set before toggled is connected, so opening the box does not write to the
    // caller's flag.
    check->setChecked(on);
    area->SetShown(on);
    // The pointer is copied because the handler runs after this function returns; the int it
    // points at must outlive the box.
    int* state = request.previewOn;
    QObject::connect(check, &QCheckBox::toggled, area, [area, state](bool checked) {
        if (state)
            *state = checked ? 1 : 0;
        area->SetShown(checked);
    });
    // A folder or a missing file becomes an empty path, which paints plain white.
    QObject::connect(&box, &QFileDialog::currentChanged, area,
                     [area](const QString& path) { area->SetPath(QFileInfo(path).isFile() ? path : QString()); });
    QObject::connect(&box, &QFileDialog::directoryEntered, area, [area](const QString&) { area->SetPath(QString()); });
    // Column 0-based index columnCount() is the first free one; the preview spans all existing
    // rows there.
    grid->addWidget(column, 0, grid->columnCount(), grid->rowCount(), 1);
}
