// A text set on a one-line box reads from its start, as on the desktop's
// edit boxes: one longer than the box is cut at its end, not at its start.
#pragma once

#include <QLineEdit>
#include <QString>

inline void SetLineEditText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}
