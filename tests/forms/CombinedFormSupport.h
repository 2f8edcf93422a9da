// Combined forms for the tests: a template Tables file made of plain and
// regular forms, and a combined form over it placed in a test document.
#pragma once

#include "forms/CombinedForm.h"
#include "tests/forms/RegularFormSupport.h"

#include <vector>

// One form of a template: a plain form of `units` numbered units a row
// (each `width` x 30, under the label `label`), or a regular form when `regular`.
struct TemplatePart {
    int units = 1;
    const char* label = "";
    int rows = 1;
    bool regular = false;
    int width = 40;
};

// The whole Tables file of a template of the given forms, stacked downwards.
inline Bytes TemplateFile(const std::vector<TemplatePart>& parts)
{
    InstallFormClasses();
    TestDocument t;
    for (const TemplatePart& part : parts) {
        if (part.regular) {
            AddRegularForm(t, 3, part.units);
            continue;
        }
        CTableForm* form = t.AddForm(part.rows, part.units, part.width, 30);
        form->SetLabelName(CString::FromUtf8(part.label));
        int k = 0;
        form->ForEachNode([&](int, CGridNode& n) {
            if (n.holdsUnit && n.unit) {
                CString text;
                text.Format("u%d", ++k);
                n.unit->SetText(&text);
            }
        });
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.list.Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    return TakeBytes(file);
}

// A combined form over the template, after the current form of d, showing `rows` rows.
template <class Form = CCombinedForm, class Document = TestDocument>
Form* AddCombinedForm(Document& d, const Bytes& tmpl, int rows)
{
    InstallFormClasses();
    auto* form = new Form();
    form->TakeTemplate(CCombinedForm::LoadFormListFromMemory(tmpl.data(), int(tmpl.size()), nullptr), tmpl.data(),
                       int(tmpl.size()));
    const POINT at = d.list.InsertForm(d.dc, form, FORM_INSERT_AFTER, rows * form->GetRecordRowHeight(), nullptr, -1,
                                       nullptr, 0);
    form->SetOrigin(at.x, at.y);
    EXPECT_EQ(form->SetVisibleRows(rows, 0), 1);
    form->PrepareForDisplay(&d.wnd, 1.0f, d.dc);
    return form;
}
