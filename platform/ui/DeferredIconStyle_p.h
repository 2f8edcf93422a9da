// The toolkit's style, except that the pictures of the extension buttons of
// menu and tool bars and of the title-bar buttons of docked and document
// windows are made when first drawn or measured, from the pixels the build
// took of the style when that style runs (the style reads some from files,
// the first read loading all image plug-ins). Every bar and such window makes
// its buttons at once, while they show only when a bar runs out of room or
// the window's own title bar or menu shows. A window's menu button
// without a picture of its own is blank: the program shows no toolkit logo.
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
