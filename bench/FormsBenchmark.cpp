// Speed of the Tables file: a document of 100 forms of 30 x 10 cells (each
// unit with a short text in two fonts) saved, read, and read and laid out
// for its view. Best of five runs each (reading alone and reading with the
// layout in turns).
// Usage: FormsBenchmark [folder for the file]
#include "BenchProgram.h"
#include "BestOf.h"
#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "grid/TablesFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/UnitHostView.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kForms = 100;
constexpr int kColumns = 30;
constexpr int kRows = 10;
constexpr int kRuns = 5;

// The window that shows the forms.
class View : public CWnd, public IFormHostView, public IUnitHostView {
public:
    View()
    {
        CreateEx(0, nullptr, "forms", WS_OVERLAPPED, CRect(0, 0, 1024, 768), nullptr, 0);
    }
    CWnd* GetFormWnd() override { return this; }
    CFormDocument* GetFormDocument() override { return &doc; }
    void PaintWindowBackground(CDC* dc, const RECT& rect) override { dc->FillSolidRect(&rect, RGB(255, 255, 255)); }
    float GetUnitZoom() const override { return 1.0f; }
    BOOL HasUnitFocus() const override { return FALSE; }
    CFormDocument doc;
};

void BuildDocument(CFormList& list, View& view, CDC* dc)
{
    for (int f = 0; f < kForms; ++f) {
        auto* form = new CTableForm(&view, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, kRows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        int rows = kRows, columns = kColumns;
        if (!form->BuildLattice(&rows, &columns, 60, 30)) {
            std::fprintf(stderr, "form %d could not be built\n", f);
            std::exit(1);
        }
        int n = 0;
        form->ForEachNode([&](int, CGridNode& node) {
            if (!node.holdsUnit)
                return;
            CString text;
            text.Format("%d-%d \xB5\xA5\xD4\xAA", f, n++); // "单元"
            node.unit->SetText(&text);
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProgram();
    QApplication app(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const std::string path = (folder / "FormsBenchmark.tbl").string();

    View view;
    CDC* dc = view.GetDC();
    CFormList list;
    list.SetView(&view);
    list.SetDocument(&view.doc);
    const double build = Time([&] {
        list.RemoveAll();
        BuildDocument(list, view, dc);
    }, 1);
    const double save = Time([&] {
        if (!SaveTablesFile(list, path.c_str(), 0))
            std::exit(1);
    });
    const auto size = std::filesystem::file_size(path);

    CFormList loaded;
    loaded.SetView(&view);
    loaded.SetDocument(&view.doc);
    // Reading alone and reading with the layout take turns, so that a change
    // in the machine's load meets both sides of the ratio alike. The document
    // read before goes first, untimed: its end is not the next one's reading.
    double load = 1e300, loadAndLayout = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        loaded.RemoveAll();
        load = std::min(load, Time([&] {
                            if (!LoadTablesFile(loaded, path.c_str()))
                                std::exit(1);
                        }, 1));
        loaded.RemoveAll();
        loadAndLayout = std::min(loadAndLayout, Time([&] {
                                     if (!LoadTablesFile(loaded, path.c_str()))
                                         std::exit(1);
                                     loaded.PrepareAllForms(dc);
                                 }, 1));
    }

    std::printf("%d forms of %d x %d cells, %d units; file %.1f KiB\n", kForms, kColumns, kRows,
                kForms * kColumns * kRows, double(size) / 1024.0);
    std::printf("build the document      %9.1f ms\n", build);
    std::printf("save the Tables file    %9.1f ms\n", save);
    std::printf("read it                 %9.1f ms\n", load);
    std::printf("read it and lay it out  %9.1f ms\n", loadAndLayout);
    loaded.RemoveAll();
    list.RemoveAll();
    view.ReleaseDC(dc);
    std::filesystem::remove(path);
    return 0;
}
