// The property grid as a real window offscreen in a frame, with the steps a
// person takes on it: clicks, typing and picks.
#pragma once

#include "propgrid/InputForm.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/GbkLiterals.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <string>

struct GridFixture {
    CWnd frame;
    CInputForm grid;
    explicit GridFixture(int rowsOfRoom = 30)
    {
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 900), nullptr, 0));
        EXPECT_TRUE(grid.Create(CInputForm::kGridId, &frame));
        Resize(rowsOfRoom);
        grid.ShowWindow(SW_SHOW);
        EXPECT_TRUE(ShowFocused(frame));
    }
    // Client room for n rows exactly.
    void Resize(int rows)
    {
        CRect client;
        grid.GetClientRect(&client);
        CRect outer;
        grid.GetWindowRect(&outer);
        const int border = outer.Height() - client.Height();
        grid.MoveWindow(0, 0, 300, rows * grid.GetRowHeight() - 1 + border);
    }
    LPARAM At(int row, int column = 1)
    {
        const int x = column ? grid.GetLabelWidth() + 10 : 5;
        const int y = (row - grid.GetTopRow()) * grid.GetRowHeight() + 2;
        return MAKELPARAM(WORD(x), WORD(y));
    }
    void Click(int row, int column = 1)
    {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(row, column));
        grid.SendMessage(WM_LBUTTONUP, 0, At(row, column));
    }
    void Type(const char* utf8)
    {
        const CString text = Gbk(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            grid.SendMessage(WM_CHAR, static_cast<unsigned char>(text[i]), 0);
    }
    std::string Value(int row) { return Utf8(grid.GetValue(row)); }
    // The pointer passes over a row's value, as before a pick.
    void Hover(int row) { grid.SendMessage(WM_MOUSEMOVE, 0, At(row)); }
    // Picks a choice of a row by its text.
    void Pick(int row, const char* utf8)
    {
        Click(row);
        Hover(row);
        const InputCell& cell = grid.Cells()[row * 2 + 1];
        int i = 0;
        for (POSITION p = cell.pChoices->GetHeadPosition(); p; ++i) {
            if (cell.pChoices->GetNext(p) == Gbk(utf8)) {
                grid.PickChoice(i);
                return;
            }
        }
        ADD_FAILURE() << "no choice " << utf8 << " in row " << row;
    }
    void ShowNewField(int unit = 7)
    {
        CUnitField* none = nullptr;
        grid.ShowUnitProperties(&none, TRUE, unit, nullptr, TRUE);
    }
};

