// The preview beside the file box's list: an area the request's painter
// draws the pointed-at file into. A picture larger than the area moves under
// a drag, and scroll bars show near the area's right and bottom edges while
// the pointer is there.
#pragma once

#include "platform/ui/FileDialog.h"

#include <QWidget>

class QFileDialog;
class QScrollBar;

class FilePreviewArea : public QWidget {
public:
    FilePreviewArea(FilePreviewPainter painter, bool pans, QWidget* parent);

    // The file shown; a new one starts from its top left.
    void SetPath(const QString& path);
    void SetShown(bool on);
    // The picture pixel drawn at the area's top left, and the picture's size.
    QPoint Offset() const { return m_offset; }
    QSize PictureSize() const { return m_picture; }
    // The area drawn into: the widget less the bars shown.
    QRect PreviewRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceBars();
    void ShowBarsNear(const QPoint& at);
    void SyncBars();
    void SetOffset(QPoint offset);
    int MaxOffsetX() const;
    int MaxOffsetY() const;

    FilePreviewPainter m_painter;
    bool m_bPans = false;
    bool m_bShown = false;
    QString m_path;
    QPoint m_offset;
    QSize m_picture;
    QPoint m_dragFrom;
    bool m_bDragging = false;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
};

// Adds the preview column (its check box over the area) to the right of the
// box's list, following the box's current file.
void AddFilePreview(QFileDialog& box, const FileDialogRequest& request);
