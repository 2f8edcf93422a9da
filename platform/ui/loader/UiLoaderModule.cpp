// The Designer's reader of dialog layouts, for a layout the window layer's
// own reader does not know. A library of its own beside the programs, loaded
// only then: QUiLoader brings the Designer plugins and OpenGL with it.
#include <QIODevice>
#include <QUiLoader>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) QWidget* OrvaneLoadLayout(QIODevice* device)
{
    QUiLoader loader;
    return loader.load(device);
}
