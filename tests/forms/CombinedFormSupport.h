// Combined forms for the tests: a template Tables file made of plain and
// regular forms, and a combined form over it placed in a test document.
#pragma once

#include "calc/CellCalc.h"
#include "forms/CombinedForm.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/UnitField.h"

#include <initializer_list>
#include <memory>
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

// The Tables file of the document's forms.
inline Bytes StoredTemplate(TestDocument& t)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.list.Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    return TakeBytes(file);
}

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
    return StoredTemplate(t);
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

constexpr int kSubStructCell = 40;
constexpr int kSubStructRow = 30;

inline std::vector<int> SubStructTemplateCells(CTableForm* form)
{
    std::vector<int> cells;
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            cells.push_back(i);
    });
    return cells;
}

inline void SetTemplateUnitText(CTableForm* form, int node, const char* text)
{
    const CString value = CString::FromUtf8(text);
    form->GetGridNodes()[node].unit->SetText(&value);
}

// The cells (numbered row by row from 0) made a sub-structure block.
inline void MarkTemplateBlock(CTableForm* form, std::initializer_list<int> block)
{
    const std::vector<int> cells = SubStructTemplateCells(form);
    form->ClearUnitSelection(0);
    for (int k : block)
        form->SelectUnit(cells[size_t(k)]);
    EXPECT_EQ(form->SetSubStructure(1, 0), 1);
    form->ClearUnitSelection(0);
}

// The Tables file of a template of one plain form of 3 x 3 cells of 40 x 30
// whose `block` cells (numbered row by row from 0) are a sub-structure.
inline Bytes TemplateWithBlock(std::initializer_list<int> block)
{
    InstallFormClasses();
    TestDocument t;
    MarkTemplateBlock(t.AddForm(3, 3, kSubStructCell, kSubStructRow), block);
    return StoredTemplate(t);
}

// A template of one plain form of 3 x 3 cells of 40 x 30:
//   0 1 2 / 3 [4 5] / 6 [7 8]
// cells 0 and 1 bound and numbered 1 and 2, cells 3 and 6 texts; cells 4,
// 5, 7 and 8 a sub-structure block, its lower row showing "XX" in the design.
inline Bytes TemplateWithSubStructure()
{
    InstallFormClasses();
    TestDocument t;
    CTableForm* form = t.AddForm(3, 3, kSubStructCell, kSubStructRow);
    const std::vector<int> cells = SubStructTemplateCells(form);
    for (int k : {0, 1}) {
        auto* field = new CUnitField(1, 1);
        field->Definition().fieldName.Format("f%d", k + 1);
        field->Definition().fieldNumber = k + 1;
        form->GetGridNodes()[cells[size_t(k)]].unit->SetBinding(field);
    }
    SetTemplateUnitText(form, cells[3], "AB");
    SetTemplateUnitText(form, cells[6], "CD");
    SetTemplateUnitText(form, cells[7], "XX");
    SetTemplateUnitText(form, cells[8], "XX");
    MarkTemplateBlock(form, {4, 5, 7, 8});
    return StoredTemplate(t);
}

inline void BindTemplateNumber(CTableForm* form, int node, int number)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName.Format("f%d", number);
    field->Definition().fieldNumber = number;
    form->GetGridNodes()[node].unit->SetBinding(field);
}

// An aggregate of the kind over the cells into the target, all of one form.
inline void AddTemplateCalculation(CTableForm* form, std::initializer_list<int> sources, int target, int kind)
{
    auto entry = std::make_unique<CCellCalc::Entry>();
    entry->form = form;
    for (int node : sources)
        entry->numbers.Add(UINT(node));
    CCellCalc::EntryList entries;
    entries.push_back(std::move(entry));
    CCellCalc::Target to;
    to.form = form;
    to.cell = target;
    auto calc = std::make_unique<CCellCalc>();
    ASSERT_TRUE(calc->SetMultiSources(std::move(entries), kind, to));
    calc.release(); // the target form holds it
}

// A template of a plain form of two labels (columns 0 and 1), then a form of
// 2 x 4 cells: cells 7 and 3 numbered 2 and 1, cell 4 numbered 3 (columns 3,
// 2 and 4 of the combined form). Its calculations of the kind: cells 7 and 3
// into cell 4; the unnumbered cell 5 and cell 3 into cell 4.
inline Bytes TemplateWithCalculations(int kind = CALC_SUM)
{
    InstallFormClasses();
    TestDocument t;
    CTableForm* labels = t.AddForm(1, 2, 40, 30);
    for (int node : SubStructTemplateCells(labels)) {
        const CString text("u");
        labels->GetGridNodes()[node].unit->SetText(&text);
    }
    CTableForm* form = t.AddForm(2, 4, 40, 30);
    const std::vector<int> cells = SubStructTemplateCells(form);
    BindTemplateNumber(form, cells[6], 2);
    BindTemplateNumber(form, cells[2], 1);
    BindTemplateNumber(form, cells[3], 3);
    AddTemplateCalculation(form, {cells[6], cells[2]}, cells[3], kind);
    AddTemplateCalculation(form, {cells[4], cells[2]}, cells[3], kind);
    return StoredTemplate(t);
}
