// A regular form over a table of 1,000,000 rows opened on its first page:
// the form's opening (SELECT, open, types, first ten rows loaded, no count)
// printed beside a dynaset of the same SELECT opened and its first ten rows
// read, and beside the dynaset's count after MoveLast (what a count costs).
// The dynaset is timed twice: alone on the file, as the form's opening is
// (it closes its old set first), and while the form's set stays open, when
// SQLite skips taking and dropping its file lock. Openings are timed in
// batches, the best of several.
// The dynaset's figures are set beside the plain SQLite C API reading the
// same rows (its verdict: at most 1.2 times), and so is the form's opening.
// Then a screen of 30 rows loaded by a form with a statistics column (one
// SELECT per row over the indexed table), as a ratio to loading the same
// rows without it. Last, up to 100,000 records saved as a spreadsheet file
// by the form's export, as a ratio to reading the same records' fields, and
// beside a plain program writing the same cells with the same spreadsheet
// library (its verdict: at most 1.2 times).
// Usage: BoundFormBenchmark [rows]
#include "BenchProgram.h"
#include "BenchTable.h"
#include "PlainExport.h"
#include "PlainSqlite.h"
#include "calc/MsgBatch.h"
#include "forms/ExportRange.h"
#include "db/ProjectDatabase.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetConnection.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/FieldType.h"
#include "units/UnitField.h"
#include "units/UnitHostView.h"

#include <QApplication>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPageRows = 10;
constexpr int kOpens = 200;
constexpr int kTurns = 7;
constexpr int kCountTurns = 5;
constexpr int kScreenRows = 30;
constexpr int kStatisticsContent = 0xA000;
constexpr int kExportedRecords = 100000;
constexpr int kExportTurns = 3;
// The statistic each row runs: the amounts of its own id, found by the index.
constexpr const char* kStatistic = "SELECT SUM([amount]) FROM [t] WHERE [id]=[1]";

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

// A form whose columns' definitions the benchmark fills.
class BenchForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    CUnitField* Definition(int column) { return ColumnDefinition(column); }
};

// rows visible rows; with a statistic a fourth column shows it.
CRegularForm* MakeForm(CFormList& list, View& view, CDC* dc, CProjectDatabase* database, int rows = kPageRows,
                       bool statistic = false)
{
    auto* form = new BenchForm(&view, dc, 1.0f);
    const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    int columns = statistic ? 4 : 3;
    form->BuildLattice(&rows, &columns, 80, 30);
    form->SetProjectDatabase(database);
    form->ResetRecordState(1);
    form->ClearFieldBindings();
    const int kinds[] = {kFieldLong, kFieldText, kFieldDouble};
    const char* names[] = {"t.id", "t.name", "t.amount"};
    for (int c = 0; c < 3; ++c) {
        form->AddFieldBinding(names[c], kinds[c], kinds[c] == kFieldText ? 50 : -1, c, 0, CString());
        form->AddColumnFormat(CString(), 0, kinds[c]);
    }
    if (statistic)
        form->AddColumnFormat(CString(), 0, kFieldDouble);
    form->NoteFieldSlots();
    form->InitColumnStates();
    if (statistic) {
        form->Definition(0)->Definition().fieldNumber = 1;
        FieldDefinition& d = form->Definition(3)->Definition();
        d.sourceKind = 2;
        d.columnContentKind = kStatisticsContent;
        d.textA = kStatistic;
    }
    form->CreateColumnUnits(nullptr);
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProgram();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    char folder[] = "/tmp/BoundFormBenchmarkXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/bench.mdb";
    FillNumberedTable(path, rows);
    InstallFormClasses();

    CProjectDatabase database;
    database.OpenWithPassword(path.c_str(), CString(), CString(), FALSE, FALSE);
    View view;
    CDC* dc = view.GetDC();
    CFormList list;
    list.SetView(&view);
    list.SetDocument(&view.doc);
    CMsgBatch batch;
    CRegularForm* form = MakeForm(list, view, dc, &database);
    CStringArray tables;
    const CString sql = form->BuildFromWhere(CString(), tables);

    auto dynasetPage = [&] {
        CDaoRecordset rs(&database.GetDaoDatabase());
        rs.Open(dbOpenDynaset, sql, 0);
        for (int i = 0; i < kPageRows && !rs.IsEOF(); ++i, rs.MoveNext())
            for (int f = 0; f < 3; ++f)
                (void)rs.GetFieldValue(f);
    };
    auto openForm = [&] {
        int failed = 0;
        if (!form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0))
            std::exit(1);
    };
    // An opening takes some microseconds: each is timed in a batch of them,
    // and the form's batches and the dynaset's take turns, so that the load
    // of the machine meets both alike. The form's set is closed before the
    // dynaset's batch, which then has the file to itself.
    auto timedOpens = [](const std::function<void()>& open) {
        return Time([&] {
            for (int k = 0; k < kOpens; ++k)
                open();
        }, 1) / kOpens;
    };
    const PlainSqlite plainSqlite(path);
    double dynasetAlone = 1e300, formOpen = 1e300, plainPage = 1e300;
    for (int turn = 0; turn < kTurns; ++turn) {
        int failed = 0;
        form->OpenRecordsetBySql(CString(), nullptr, CString(), 0, &failed, 1, nullptr, 0);
        dynasetAlone = std::min(dynasetAlone, timedOpens(dynasetPage));
        plainPage = std::min(plainPage, timedOpens([&] { plainSqlite.Read(WithRowKey(sql.GetString()), kPageRows); }));
        formOpen = std::min(formOpen, timedOpens(openForm));
    }
    const double dynaset = timedOpens(dynasetPage);
    // Past its first rows the set steps the keys alone and holds them.
    std::vector<sqlite3_int64> plainKeys;
    double dynasetCount = 1e300, plainCount = 1e300;
    for (int turn = 0; turn < kCountTurns; ++turn) {
        dynasetCount = std::min(dynasetCount, Time([&] {
                                    CDaoRecordset rs(&database.GetDaoDatabase());
                                    rs.Open(dbOpenDynaset, sql, 0);
                                    rs.MoveLast();
                                    (void)rs.GetRecordCount();
                                }, 1));
        plainCount = std::min(plainCount, Time([&] { plainSqlite.Keys(KeysOnly(sql.GetString()), 1, plainKeys); }, 1));
    }
    const double lastPage = Time([&] { form->MoveLastRecord(1, 1); });

    std::printf("%d rows, SELECT: %s\n", form->GetRowCount() - form->GetAppendRows(), sql.GetString());
    std::printf("form opened on its first page   %9.3f ms   ratio to the dynaset's page %5.2f, alone %5.2f\n",
                formOpen, dynaset > 0 ? formOpen / dynaset : 0.0, dynasetAlone > 0 ? formOpen / dynasetAlone : 0.0);
    std::printf("dynaset opened, first %d rows   %9.3f ms   (alone on the file %.3f ms)\n", kPageRows, dynaset,
                dynasetAlone);
    std::printf("dynaset opened, MoveLast, count %9.3f ms\n", dynasetCount);
    std::printf("form moved to its last page     %9.3f ms\n", lastPage);
    std::printf("plain SQLite: first %d rows     %9.3f ms   form's ratio to it %5.2f\n", kPageRows, plainPage,
                plainPage > 0 ? formOpen / plainPage : 0.0);
    PrintPlainVerdict("dynaset opened, first rows", dynasetAlone, plainPage);
    PrintPlainVerdict("dynaset opened, MoveLast, count", dynasetCount, plainCount);

    // A screen of rows loaded, with and without a statistics column.
    CRegularForm* plain = MakeForm(list, view, dc, &database, kScreenRows);
    CRegularForm* counted = MakeForm(list, view, dc, &database, kScreenRows, true);
    double screens[2] = {};
    CRegularForm* forms[2] = {plain, counted};
    for (int i = 0; i < 2; ++i) {
        int failed = 0;
        if (!forms[i]->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0))
            return 1;
        screens[i] = Time([&] { forms[i]->MoveFirstRecord(1, 1, 0); });
    }
    CString shown;
    counted->GetCellTextAtRow(kScreenRows - 1, 3, &shown);
    if (std::atof(shown.GetString()) != 7.5) { // id 30 has the amount 30 * 0.25
        std::fprintf(stderr, "the statistic of row %d shows \"%s\"\n", kScreenRows, shown.GetString());
        return 1;
    }
    std::printf("%d rows loaded                  %9.3f ms\n", kScreenRows, screens[0]);
    std::printf("the same with a statistic       %9.3f ms   ratio %5.2f\n", screens[1],
                screens[0] > 0 ? screens[1] / screens[0] : 0.0);
    // Records to a spreadsheet file, beside reading them.
    const int exported = std::min(rows, kExportedRecords);
    const double reading = Time(
        [&] {
            CDaoRecordset rs(&database.GetDaoDatabase());
            rs.Open(dbOpenDynaset, sql, 0);
            for (int i = 0; i < exported && !rs.IsEOF(); ++i, rs.MoveNext())
                for (int f = 0; f < 3; ++f)
                    (void)rs.GetFieldValue(f);
        },
        1);
    const std::string sheet = std::string(folder) + "/records.xlsx";
    ExportRange range;
    range.range = 1;
    range.rows = exported;
    const CString sheetPath = sheet.c_str();
    const std::string plainSheet = std::string(folder) + "/plain.xlsx";
    const std::vector<PlainColumn> columns = {{"id", ""}, {"name", ""}, {"amount", ""}};
    // Beside the plain program the two take turns, so that the load of the
    // machine and the state of the heap meet both alike.
    double exporting = 1e300, plainExporting = 1e300;
    for (int turn = 0; turn < kExportTurns; ++turn) {
        plain->MoveFirstRecord(1, 1, 0);
        int written = 0;
        exporting = std::min(exporting, Time([&] { written = plain->ExportToSheetor(&range, -1, &sheetPath); }, 1));
        struct stat st {};
        if (!written || ::stat(sheet.c_str(), &st) != 0 || st.st_size == 0) {
            std::fprintf(stderr, "the export wrote no file\n");
            return 1;
        }
        long plainRows = 0;
        plainExporting = std::min(plainExporting, Time([&] {
            plainRows = PlainWorkbook(path, sql.GetString(), exported, columns, plainSheet);
        }, 1));
        if (plainRows != exported) {
            std::fprintf(stderr, "the plain program wrote %ld rows, not %d\n", plainRows, exported);
            return 1;
        }
    }
    std::printf("%d records read                 %9.3f ms\n", exported, reading);
    std::printf("the same saved as .xlsx         %9.3f ms   ratio %5.2f\n", exporting,
                reading > 0 ? exporting / reading : 0.0);
    PrintPlainExportVerdict("form's records saved as a workbook", exporting, plainExporting);
    unlink(sheet.c_str());
    unlink(plainSheet.c_str());
    list.RemoveAll();
    view.ReleaseDC(dc);
    // The database's side files go with it, or the folder stays behind.
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    rmdir(folder);
    return 0;
}
