/*
 * Loads a picture from the Qt resource root by UTF-8 name.
 */
#include "platform/ui/ProgramImages_p.h"

#include <QString>

QImage LoadProgramImage(const char* name) { return QImage(QStringLiteral(":/") + QString::fromUtf8(name)); }
