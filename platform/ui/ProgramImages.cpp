#include "platform/ui/ProgramImages_p.h"

#include <QString>

// Made by the resource compiler from res/ProgramResources.qrc, which every
// program links; naming it here keeps the linker from dropping the pictures.
int qInitResources_ProgramResources();

QImage LoadProgramImage(const char* name)
{
    static const int registered = qInitResources_ProgramResources();
    (void)registered;
    return QImage(QStringLiteral(":/") + QString::fromUtf8(name));
}
