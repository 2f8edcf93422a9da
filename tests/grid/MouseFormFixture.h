// A main window with a status bar and a form in a window that takes the
// mouse as the form view does, for the tests of the mouse tools and the
// selection.
#pragma once

#include "grid/TableForm.h"
#include "grid/ToolCursors.h"
#include "grid/ToolKind.h"
#include "platform/core/StringTable.h"
#include "tests/grid/FormInputWindow.h"
#include "tests/grid/StatusFrame.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

// A main window with a status bar and a 3 x 3 form of 60 x 30 cells from
// (16, 16): columns at x 16, 76, 136, 196 and rows at y 16, 46, 76, 106;
// node r * 4 + c sits on row line r and column line c.
class MouseFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTableForm::s_nUpdateCounter = 0;
        dc = wnd.GetDC();
        MakeForm(3, 3);
    }
    // A form of rows x columns cells (60 x 30 unless given) in place of the one shown.
    void MakeForm(int rows, int columns, int width = 60, int height = 30)
    {
        wnd.form = nullptr;
        delete form;
        form = new RecordingForm(&wnd, dc, 1.0f);
        ASSERT_EQ(form->BuildLattice(&rows, &columns, width, height), 1);
        form->DrawForm(dc, nullptr, 1);
        form->Activate(dc, 0);
        wnd.form = form;
        g_nToolKind = 3;
        SetCursor(ToolCursors::Arrow());
        form->records.clear();
    }
    // A person's drag: hover, press, move (through a point on the way) and let go.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint via = QPoint(-1, -1))
    {
        wnd.MoveMouse(from, Qt::NoButton, mods);
        wnd.Press(from, mods);
        if (via.x() >= 0)
            wnd.MoveMouse(via, Qt::LeftButton, mods);
        wnd.MoveMouse(to, Qt::LeftButton, mods);
        wnd.Release(to, mods);
    }
    // Clicks the two ends of a table line.
    void MarkLine(QPoint a, QPoint b)
    {
        wnd.Click(a);
        wnd.Click(b);
    }
    void TearDown() override
    {
        wnd.form = nullptr;
        delete form;
        wnd.ReleaseDC(dc);
    }
    void ExpectKind(int kind, UINT text)
    {
        EXPECT_EQ(int(g_nToolKind), kind);
        EXPECT_EQ(GetCursor(), ToolCursors::OfKind(kind));
        EXPECT_TRUE(form->IsToolCursorShown());
        EXPECT_EQ(bar.GetPaneText(0), LoadStringById(text));
    }

    // Pixels of the XOR drag feedback (the blue dashed pen over white or black).
    static int CountFeedbackPixels(FormWindow& w)
    {
        int n = 0;
        const QImage image = w.Snapshot();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 0) || (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 255);
            }
        return n;
    }

    StatusFrame main;
    CFrameWnd*& frame = main.frame;
    CStatusBar& bar = main.bar;
    FormInputWindow wnd{400, 300};
    CDC* dc = nullptr;
    RecordingForm* form = nullptr;
};
