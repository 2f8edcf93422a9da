// A frame file of one combined form, written as the designer saves one.
#pragma once

#include "project/ZarnDoc.h"
#include "forms/CombinedForm.h"
#include "grid/FormList.h"
#include "tests/forms/CombinedFormSupport.h"
#include "tests/grid/FormTestSupport.h"

#include <gtest/gtest.h>

#include <string>

constexpr int kFrameFileRows = 4;
constexpr int kFrameFileFormTop = 60; // room above the form for its tab strip

// A frame file of one combined form over the template's forms (by default
// two labelled forms of three and two units); record r holds "r<r>" in
// column r when that column is a plain form's.
inline void WriteFrameFile(const CString& path, const Bytes& tmpl)
{
    FormWindow wnd{800, 600};
    CZarnDoc frame;
    wnd.doc = &frame;
    frame.GetFormList().SetView(&wnd);
    frame.BecomeStandAlone();
    CDC* dc = wnd.GetDC();
    auto* form = new CCombinedForm();
    form->TakeTemplate(CCombinedForm::LoadFormListFromMemory(tmpl.data(), int(tmpl.size()), nullptr), tmpl.data(),
                       int(tmpl.size()));
    const POINT at = frame.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, 200, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, kFrameFileFormTop);
    EXPECT_EQ(form->SetVisibleRows(kFrameFileRows, 0), 1);
    for (int r = 0; r < kFrameFileRows; ++r) {
        POSITION pos = nullptr;
        CUnitArray* block = form->SplitRowBlockAt(&pos, r);
        if (r < form->GetColumnCount() && !form->GetInnerFormOfColumn(r))
            block->GetCell(r)->SetText(CString(("r" + std::to_string(r)).c_str()));
    }
    wnd.ReleaseDC(dc);
    frame.GetFormList().SetFileRole(1);
    EXPECT_TRUE(frame.OnSaveDocument(path));
    frame.ResetCurrentItem();
}
