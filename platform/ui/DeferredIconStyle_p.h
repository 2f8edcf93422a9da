// The toolkit's style, except that the arrows of the extension buttons of menu
// and tool bars are read when first drawn or measured. Every menu bar and tool
// bar makes its button, and the first picture read loads all image plug-ins,
// while the button only shows once a bar runs out of room.
#pragma once

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    // Takes the base style over.
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style a DeferredIconStyle over the one it has.
void InstallDeferredIconStyle();
