// A screen of 50 records of a combined form drawn from its template's cached
// pictures, as a ratio to drawing the same template forms unshared in every
// row (each form drawn in place, then the cells over it). Best of five runs.
// Usage: CombinedFormBenchmark [rows]
#include "BestOf.h"
#include "forms/CombinedForm.h"
#include "forms/FormClasses.h"
#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/UnitHostView.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kScreenRows = 50;
constexpr int kRepeats = 5;

class View : public CWnd, public IFormHostView, public IUnitHostView {
public:
    View() { CreateEx(0, nullptr, "form", WS_OVERLAPPED, CRect(0, 0, 1024, 768), nullptr, 0); }
    CWnd* GetFormWnd() override { return this; }
    CFormDocument* GetFormDocument() override { return &doc; }
    void PaintWindowBackground(CDC* dc, const RECT& rect) override { dc->FillSolidRect(&rect, RGB(255, 255, 255)); }
    float GetUnitZoom() const override { return 1.0f; }
    BOOL HasUnitFocus() const override { return FALSE; }
    CFormDocument doc;
};

// A template of two plain forms, every unit holding text.
std::vector<BYTE> TemplateBytes(View& view, CDC* dc)
{
    CFormList list;
    list.SetView(&view);
    for (int columns : {6, 4}) {
        auto* form = new CTableForm(&view, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        int rows = 1;
        form->BuildLattice(&rows, &columns, 70, 30);
        const CString text("标题 Title");
        form->ForEachNode([&](int, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                n.unit->SetText(&text);
        });
    }
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar, 0, 0, 1);
    ar.Close();
    std::vector<BYTE> bytes = TakeBytes(file);
    list.RemoveAll();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : kScreenRows;
    InstallFormClasses();
    View view;
    CDC* dc = view.GetDC();
    const std::vector<BYTE> tmpl = TemplateBytes(view, dc);
    CFormList list;
    list.SetView(&view);
    auto* form = new CCombinedForm();
    form->TakeTemplate(CCombinedForm::LoadFormListFromMemory(tmpl.data(), int(tmpl.size()), nullptr), tmpl.data(),
                       int(tmpl.size()));
    list.InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(10, 10);
    form->SetVisibleRows(1, 0);
    // Past what the screen check allows: the screen of the measure is a memory picture.
    form->LayoutRecordRows(rows * form->GetRecordRowHeight() - form->GetRowSpacing());
    form->PrepareForDisplay(&view, 1.0f, dc);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, 1024, std::max(768, 20 + rows * form->GetRecordRowHeight()));
    CBitmap* old = memory.SelectObject(&bitmap);

    const double shared = Time([&] {
        for (int k = 0; k < kRepeats; ++k)
            form->DrawForm(&memory, nullptr, 1);
    });
    // Unshared: every template form drawn in place in every row, then the cells.
    const double unshared = Time([&] {
        for (int k = 0; k < kRepeats; ++k) {
            for (int line = 0; line < form->GetVisibleRowCount(); ++line) {
                const int top = 10 + line * form->GetRecordRowHeight();
                for (int i = 0; i < form->GetTemplateFormCount(); ++i) {
                    CTableForm* t = form->GetTemplateForm(i);
                    const CPoint offset = form->GetFormOffset(i);
                    t->OffsetForm(POINT{10 + offset.x, top + offset.y});
                    t->DrawForm(&memory, nullptr, 1);
                    t->OffsetForm(POINT{-10 - offset.x, -top - offset.y});
                }
            }
            form->DrawForm(&memory, nullptr, 1);
        }
    });
    std::printf("combined form, %d rows: cached pictures %.2f ms, unshared forms %.2f ms, ratio %.1f\n",
                form->GetVisibleRowCount(), shared / kRepeats, unshared / kRepeats, unshared / std::max(shared, 1e-9));
    memory.SelectObject(old);
    list.RemoveAll();
    view.ReleaseDC(dc);
    return 0;
}
