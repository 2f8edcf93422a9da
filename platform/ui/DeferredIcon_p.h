// An icon engine that makes its icon the first time a picture or a size is
// wanted, and answers with it from then on: for icons made in numbers as
// bars and windows are made, and drawn only when those show. Internal to
// the window layer.
#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

class DeferredIcon : public QIconEngine {
public:
    // `make` gives a picture: until made, the icon says it is not null
    // (a button sized by whether it has one needs none made).
    explicit DeferredIcon(std::function<QIcon()> make);

    QIconEngine* clone() const override;
    QString key() const override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

private:
    const QIcon& Made();

    std::function<QIcon()> m_make; // empty once made
    QIcon m_icon;
};
