// The program the desktop registers for a media type (xdg-mime names its
// desktop entry; the entry's Exec line gives the program and its
// arguments), as the words to start it with for one file. No shell reads
// them: the file stays one argument whatever it holds.
#pragma once

#include <QString>
#include <QStringList>

// The desktop entry's name ("org.example.Viewer.desktop") the desktop
// registers for `mediaType`; empty when it names none.
QString DesktopEntryFor(const QString& mediaType);
// The program and its arguments that open `file` with the program the
// desktop registers for `mediaType`; empty when there is none, or its entry
// cannot be found, is hidden, or runs in a terminal.
QStringList DesktopCommandFor(const QString& mediaType, const QString& file);
// The words of an entry's Exec line with `file` in the place of its file
// code (%f %F %u %U, the first only), after the last word when there is
// none; the other codes are dropped. Empty for a line that cannot be read,
// and for one with a file code inside a quoted or larger word, which the
// desktop entry format does not allow: the name would be part of a word.
QStringList ExecLineCommand(const QString& execLine, const QString& file);
