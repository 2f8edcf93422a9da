// Tables files, plain or inside a table file's compound file: read into a
// document's form list, laid out, drawn, and written back.
#include "fuzz/FormHost.h"
#include "fuzz/FuzzSupport.h"

#include "calc/CellCalc.h"
#include "forms/RegularForm.h"
#include "forms/StatChartForm.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableFile.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "units/ScreenScale.h"

namespace {

fuzz::Bytes Saved(FormHost& host, const char* name)
{
    const std::string path = fuzz::Folder() + "/" + name;
    SaveTablesFile(host.list, path.c_str(), 0);
    return fuzz::ReadFile(path);
}

void WriteSeeds()
{
    {
        FormHost host;
        host.AddSampleForm(2, 2, "表AB");
        fuzz::WriteSeed("one", Saved(host, "one.tbl"));
    }
    {
        FormHost host;
        host.AddSampleForm(3, 3, "一段很长的文字会在这个窄小的单元里折成好几行");
        host.AddSampleForm(2, 4, "x");
        fuzz::WriteSeed("two", Saved(host, "two.tbl"));
    }
    {
        FormHost host;
        host.AddRegularForm(3, 2, "记录 row");
        fuzz::WriteSeed("regular", Saved(host, "regular.tbl"));
    }
    {
        // Column calculations: a sum, and a formula reading the sum.
        FormHost host;
        CRegularForm* form = host.AddRegularForm(3, 4, "12");
        CUIntArray sources;
        sources.Add(0);
        sources.Add(1);
        form->SetCalcSetting(2, sources, CALC_SUM);
        form->CompileColumnFormula(3, "[2]*2", nullptr);
        fuzz::WriteSeed("regular-calculations", Saved(host, "calculations.tbl"));
    }
    {
        // A page header and a footer around a form.
        FormHost host;
        host.AddSampleForm(2, 2, "body");
        for (int band : {0, 1}) {
            if (band == 0)
                host.list.ActivateFirstForm(host.dc, 1);
            auto* form = new CHeaderFooterForm(&host.wnd, host.dc, 1.0f, band);
            const int where = band == 0 ? FORM_INSERT_BEFORE : FORM_INSERT_AFTER;
            const POINT at = host.list.InsertForm(host.dc, form, where, 30, nullptr, -1, nullptr, 0);
            form->SetOrigin(at.x, at.y);
            int rows = 1, columns = 2;
            form->BuildLattice(&rows, &columns, 60, 30);
            SetNthUnitText(form, 0, band == 0 ? "页眉" : "页脚");
        }
        fuzz::WriteSeed("page-bands", Saved(host, "bands.tbl"));
    }
    {
        // A built statistics chart, its cells bound as storing binds them.
        FormHost host;
        auto* chart = new CStatChartForm(&host.wnd, host.dc, 1.0f);
        chart->SetChartType(0x2510);
        const POINT at = host.list.InsertForm(host.dc, chart, FORM_INSERT_AFTER, 210, nullptr, -1, nullptr, 0);
        chart->SetOrigin(at.x, at.y);
        int rows = 4, columns = 3;
        chart->BuildLayout(&rows, &columns, 50, 30, 0);
        fuzz::WriteSeed("chart", Saved(host, "chart.tbl"));
    }
    {
        // A combined form over one plain form: its template travels inside it.
        FormHost templ;
        templ.AddSampleForm(1, 3, "模版");
        const fuzz::Bytes one = templ.SavedBytes();
        FormHost host;
        host.AddCombinedForm(one, 4, "记录");
        fuzz::WriteSeed("combined", Saved(host, "combined.tbl"));
    }
    {
        // Two labelled plain forms and a regular one under a combined form.
        FormHost templ;
        templ.AddSampleForm(1, 2, "甲")->SetLabelName(CString::FromUtf8("基本"));
        templ.AddSampleForm(2, 2, "乙")->SetLabelName(CString::FromUtf8("明细"));
        FormHost tabs;
        tabs.AddSampleForm(1, 2, "甲")->SetLabelName(CString::FromUtf8("基本"));
        tabs.AddSampleForm(2, 2, "乙")->SetLabelName(CString::FromUtf8("明细"));
        FormHost host;
        host.AddCombinedForm(tabs.SavedBytes(), 3, "x");
        templ.AddRegularForm(2, 2, "内");
        host.AddCombinedForm(templ.SavedBytes(), 2, "y");
        fuzz::WriteSeed("combined-tabs-inner", Saved(host, "combined-tabs.tbl"));
    }
    {
        // Written on a screen of another resolution: read rescaled.
        FormHost host;
        host.AddSampleForm(1, 2, "120");
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 120;
        fuzz::WriteSeed("dpi120", Saved(host, "dpi120.tbl"));
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
    }
    {
        // A table file: the Tables file in a stream of a compound file.
        FormHost host;
        host.AddSampleForm(2, 3, "复合");
        host.AddRegularForm(2, 2, "记录");
        const fuzz::Bytes plain = Saved(host, "compound.tbl");
        fuzz::Bytes file = BuildTableFile(plain.data(), plain.size());
        fuzz::WriteSeed("compound", file);
        file.resize(file.size() / 2);
        fuzz::WriteSeed("compound-cut", file);
    }
}

} // namespace

// libgsf loses a directory entry of some damaged compound files; lsan.supp
// names the libgsf call it leaks under. glib, which allocates for it, has no
// frame pointers: the fast unwinder stops there and the rule would never
// match. In the replaying program, which holds every harness, this holds for
// all of them.
extern "C" const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteFile("input.tbl", data, size);
    FormHost host;
    if (!LoadTablesFile(host.list, path.c_str()))
        return 0;
    host.Show();
    host.StoreQuietly();
    return 0;
}
