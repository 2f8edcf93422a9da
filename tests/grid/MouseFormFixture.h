// A main window with a status bar and a form in a window that takes the
// mouse as the form view does, for the tests of the mouse tools and the
// selection.
#pragma once

#include "app/AppCursors.h"
#include "grid/TableForm.h"
#include "grid/ToolKind.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "tests/grid/FormInputWindow.h"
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
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "main"));
        app.m_pMainWnd = frame;
        ASSERT_TRUE(bar.Create(frame));
        const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(bar.SetIndicators(indicators, 2));
        dc = wnd.GetDC();
        MakeForm(3, 3);
    }
    // A form of rows x columns cells of 60 x 30 in place of the one shown.
    void MakeForm(int rows, int columns)
    {
        wnd.form = nullptr;
        delete form;
        form = new CTableForm(&wnd, dc, 1.0f);
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
        form->DrawForm(dc, nullptr, 1);
        form->Activate(dc, 0);
        wnd.form = form;
        g_nToolKind = 3;
        SetCursor(AppCursors::Arrow());
    }
    void TearDown() override
    {
        wnd.form = nullptr;
        delete form;
        wnd.ReleaseDC(dc);
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    void ExpectKind(int kind, UINT text)
    {
        EXPECT_EQ(int(g_nToolKind), kind);
        EXPECT_EQ(GetCursor(), AppCursors::OfKind(kind));
        EXPECT_TRUE(form->IsToolCursorShown());
        EXPECT_EQ(bar.GetPaneText(0), LoadStringById(text));
    }

    CWinApp app;
    CFrameWnd* frame = nullptr;
    CStatusBar bar;
    FormInputWindow wnd{400, 300};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
};
