// A person at a property grid: a row found by its label, reached by a click
// and arrow keys, text typed over its value, a choice picked from its list.
#pragma once

#include "forms/ChoiceListWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/ScreenUser.h"
#include "units/SpinButton.h"

namespace Screen {

inline QString WithoutBlanks(QString text)
{
    text.remove(' ');
    text.remove(QChar(0x3000));
    return text;
}

// The property row whose label reads `label`; -1 for none.
inline int GridRowOf(CInputForm* grid, const char* label)
{
    for (int row = 0; row < grid->GetRowsShown(); ++row)
        if (const CString* text = grid->Cells()[row * 2].pText;
            text && WithoutBlanks(text->ToQString()) == WithoutBlanks(Text(label)))
            return row;
    return -1;
}

// A click on the first row in sight, then arrow keys down to the row that reads `label`.
inline bool GoToGridRow(CInputForm* grid, const char* label)
{
    const int row = GridRowOf(grid, label);
    if (row < 0)
        return false;
    Click(grid, QPoint(grid->GetLabelWidth() + 10, grid->GetRowHeight() / 2));
    while (grid->GetCurrentRow() < row) {
        const int before = grid->GetCurrentRow();
        Key(grid, Qt::Key_Down);
        if (grid->GetCurrentRow() == before)
            return false;
    }
    while (grid->GetCurrentRow() > row) {
        const int before = grid->GetCurrentRow();
        Key(grid, Qt::Key_Up);
        if (grid->GetCurrentRow() == before)
            return false;
    }
    return true;
}

inline bool TypeInGridRow(CInputForm* grid, const char* label, const char* utf8)
{
    if (!GoToGridRow(grid, label))
        return false;
    Key(grid, Qt::Key_End);
    for (int i = grid->GetEditorText().ToQString().size(); i > 0; --i)
        Key(grid, Qt::Key_Backspace);
    Type(Surface(grid), utf8);
    return true;
}

// The mouse over the row's value brings its drop button; a click on it,
// then the list's keys to the choice that reads `utf8`.
inline bool PickInGridRow(CInputForm* grid, const char* label, const char* utf8)
{
    if (!GoToGridRow(grid, label))
        return false;
    const int row = grid->GetCurrentRow();
    Hover(grid, QPoint(grid->GetLabelWidth() + 10,
                               (row - grid->GetTopRow()) * grid->GetRowHeight() + grid->GetRowHeight() / 2));
    const CStringList* choices = grid->Cells()[row * 2 + 1].pChoices;
    CSpinButton& drop = grid->GetDropButton();
    if (!choices || !drop.IsWindowVisible())
        return false;
    int index = -1, i = 0;
    for (POSITION p = choices->GetHeadPosition(); p; ++i)
        if (choices->GetNext(p).ToQString() == Text(utf8))
            index = i;
    if (index < 0)
        return false;
    Click(&drop, QPoint(drop.GetSize() / 2, drop.GetSize() / 2));
    CChoiceListWnd& list = grid->GetChoiceList();
    if (!list.IsWindowVisible())
        return false;
    for (int up = 0; up < choices->GetCount(); ++up)
        Key(&list, Qt::Key_Up);
    for (int down = 0; down < index; ++down)
        Key(&list, Qt::Key_Down);
    Key(&list, Qt::Key_Return);
    Settle();
    return Text(utf8) == grid->GetValue(row).ToQString();
}

} // namespace Screen
