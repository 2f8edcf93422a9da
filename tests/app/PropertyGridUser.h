// A person at the property grid of the project window: a row clicked in its
// value column, text typed over what the row holds, a choice picked from the
// row's list.
#pragma once

#include "propgrid/InputForm.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

class PropertyGridUser {
public:
    CInputForm* grid = nullptr;

    LPARAM GridRow(int row) const
    {
        const int y = (row - grid->GetTopRow()) * grid->GetRowHeight() + 2;
        return MAKELPARAM(grid->GetLabelWidth() + 10, y);
    }
    void ClickGridRow(int row)
    {
        if (row < grid->GetTopRow() || row >= grid->GetTopRow() + 8)
            grid->ScrollToRow(row);
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, GridRow(row));
        grid->SendMessage(WM_LBUTTONUP, 0, GridRow(row));
        grid->SendMessage(WM_MOUSEMOVE, 0, GridRow(row));
    }
    // The row's text goes (End, then Back over it) and `utf8` is typed.
    void TypeIntoRow(int row, const char* utf8)
    {
        ClickGridRow(row);
        grid->SendMessage(WM_KEYDOWN, VK_END, 0);
        for (int i = 0; i < 10; ++i)
            grid->SendMessage(WM_KEYDOWN, VK_BACK, 0);
        const CString text = G(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            grid->SendMessage(WM_CHAR, static_cast<unsigned char>(text[i]), 0);
    }
    void PickInRow(int row, const char* utf8)
    {
        ClickGridRow(row);
        const CStringList* choices = grid->Cells()[row * 2 + 1].pChoices;
        ASSERT_NE(choices, nullptr);
        int i = 0;
        for (POSITION p = choices->GetHeadPosition(); p; ++i)
            if (choices->GetNext(p) == G(utf8)) {
                grid->PickChoice(i);
                return;
            }
        ADD_FAILURE() << "no choice " << utf8;
    }
};
