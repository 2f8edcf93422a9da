// Builds a dialog's form from its .ui layout with the standard widgets alone.
// QUiLoader loads every Designer plugin the first time it is made, and those
// pull in Qml, Quick and the network; the layouts need none of them. Internal
// to the window layer.
#pragma once

#include "platform/ui/UiFileReaderTree.h"

#include <optional>

class QIODevice;
class QWidget;

class UiFileReader {
public:
    // The form, with no parent; null when the layout holds anything this
    // reader does not know (the caller then has QUiLoader read it). The
    // program's own layouts (":/dialogs/<id>.ui") were read when it was built.
    static QWidget* Read(QIODevice* device);

    // The top element of the program's layout `fileName` ("323.ui") as the
    // build read it; none for a layout the program does not hold.
    static std::optional<UiFileReaderTree::Element> PreRead(QStringView fileName);
};
