// Builds a dialog's form from its .ui layout with the standard widgets alone.
// QUiLoader loads every Designer plugin the first time it is made, and those
// pull in Qml, Quick and the network; the layouts need none of them. Internal
// to the window layer.
#pragma once

class QIODevice;
class QWidget;

class UiFileReader {
public:
    // The form, with no parent; null when the layout holds anything this
    // reader does not know (the caller then has QUiLoader read it).
    static QWidget* Read(QIODevice* device);
};
