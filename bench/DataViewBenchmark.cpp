// The example's master/detail view 订单及明细 opened in the runtime over many
// orders with two lines each, against its master table 订单 opened alone.
// The view reads the lines of the current order only, by the index the
// relation between the two tables keeps on the lines' order number. Best of
// five openings each, taking turns with the plain SQLite C API reading the
// same rows (the key first, as the record sets read it): the orders the form
// shows, and for the view the first order's lines too; the forms draw
// besides, so the ratios tell what reading, typing and drawing the rows costs
// over reading them.
// Usage: DataViewBenchmark [orders]
#include "BenchProgram.h"
#include "BestOf.h"
#include "PlainSqlite.h"
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewForm.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/JetConnection.h"

#include <QApplication>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFirstOrder = 1;
constexpr int kLinesPerOrder = 2;
constexpr int kTurns = 5;

bool Run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
    sqlite3_free(error);
    return false;
}

// Orders from kFirstOrder on in place of the example's own, each with its lines.
bool FillOrders(const CString& path, int orders)
{
    // The database layer's connection: it brings the engine's own functions.
    CDaoDatabase database;
    database.Open(path, FALSE, FALSE, ";pwd=");
    sqlite3* db = database.Connection()->Handle();
    bool ok = Run(db, "BEGIN") && Run(db, "DELETE FROM 订单");
    sqlite3_stmt* order = nullptr;
    sqlite3_stmt* line = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO 订单(订单号, 客户) VALUES (?1, 'x')", -1, &order, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO 订单明细(明细号, 订单号, 商品号, 数量, 单价) VALUES (?1, ?2, 1, 1, 1)",
                                  -1, &line, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < orders; ++i) {
        sqlite3_bind_int(order, 1, kFirstOrder + i);
        ok = sqlite3_step(order) == SQLITE_DONE;
        sqlite3_reset(order);
        for (int k = 0; ok && k < kLinesPerOrder; ++k) {
            sqlite3_bind_int(line, 1, i * kLinesPerOrder + k + 1);
            sqlite3_bind_int(line, 2, kFirstOrder + i);
            ok = sqlite3_step(line) == SQLITE_DONE;
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(order);
    sqlite3_finalize(line);
    if (!ok)
        std::fprintf(stderr, "filling: %s\n", sqlite3_errmsg(db));
    ok = ok && Run(db, "COMMIT");
    database.Close();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProgram();
    QApplication qt(argc, argv);
    const int orders = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000000;
    char folder[] = "/tmp/DataViewBenchmarkXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    CStringArray messages;
    if (!MakeExampleProject(folder, messages)) {
        std::fprintf(stderr, "example: %s\n", messages.GetSize() ? messages[0].ToUtf8().c_str() : "");
        return 1;
    }
    const CString project = CString(folder) + "/" + ExampleProjectName();
    if (!FillOrders(ProjectDatabasePath(project), orders))
        return 1;

    int result = 0;
    {
        CZarnApp app;
        app.SetShellArgument(project);
        if (!app.InitInstance())
            return 1;
        auto* view = dynamic_cast<CZarnView*>(app.MainFrame()->GetBrowseView());
        CViewRequest table;
        table.m_strSource = CString::FromUtf8("订单");
        table.m_strProjectPath = view->GetDocument()->GetProjectPath();
        table.m_strExtra = view->GetDocument()->GetSetPath();
        auto openTable = [&] {
            view->CloseBrowseForm();
            view->OpenBrowseForm(table, 0);
        };
        auto openView = [&] {
            view->CloseBrowseForm();
            view->OpenQueryItem(CString::FromUtf8("订单及明细"), 0, 1, 0);
        };
        // The orders the view shows, which the plain side reads.
        openView();
        const int shownOrders = view->GetDataView() ? view->GetDataView()->GetRowCount() : 0;
        const PlainSqlite plain(ProjectDatabasePath(project).GetString());
        const long long firstOrder = kFirstOrder;
        const std::string ordersSql = WithRowKey("SELECT * FROM 订单");
        const std::string linesSql = WithRowKey("SELECT * FROM 订单明细 WHERE 订单号 = ?1");
        // The program and the plain side take turns, so that a change in the
        // machine's load meets both alike; the view opens last.
        double tableMs = 1e300, viewMs = 1e300, plainTableMs = 1e300, plainViewMs = 1e300;
        bool tableOpened = true;
        for (int turn = 0; turn < kTurns; ++turn) {
            tableMs = std::min(tableMs, Time(openTable, 1));
            tableOpened = tableOpened && view->GetBrowseForm();
            plainTableMs = std::min(plainTableMs, Time([&] { plain.Read(ordersSql, shownOrders); }, 1));
            viewMs = std::min(viewMs, Time(openView, 1));
            plainViewMs = std::min(plainViewMs, Time([&] {
                                       plain.Read(ordersSql, shownOrders);
                                       plain.Read(linesSql, -1, &firstOrder);
                                   }, 1));
        }
        if (!tableOpened) {
            std::fprintf(stderr, "the master table did not open\n");
            result = 1;
        }
        std::printf("orders %d: master table %.1f ms, view with its sub-view %.1f ms, ratio %.2f\n", orders, tableMs,
                    viewMs, viewMs / std::max(tableMs, 0.001));
        std::printf("plain SQLite: %d orders %.3f ms (the table's ratio to it %.1f), with the first order's lines %.3f ms"
                    " (the view's ratio to it %.1f)\n",
                    shownOrders, plainTableMs, tableMs / std::max(plainTableMs, 1e-6), plainViewMs,
                    viewMs / std::max(plainViewMs, 1e-6));
        // The first order's lines, and no other, are in the sub-view.
        CDataViewForm* shown = view->GetDataView();
        int lineRows = -1;
        if (shown && shown->GetSubViewForm())
            shown->UseInnerFormAt(shown->GetCurrentRow(), shown->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
                lineRows = 0;
                for (int row = 0; row < lines->GetRowCount(); ++row) {
                    CString text;
                    if (lines->GetCellTextAtRow(row, 0, &text) && !text.IsEmpty())
                        ++lineRows;
                }
            });
        if (lineRows != kLinesPerOrder) {
            std::fprintf(stderr, "the sub-view holds %d lines, not %d\n", lineRows, kLinesPerOrder);
            result = 1;
        }
        app.MainFrame()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
    // The project and its database of a million orders go with the run.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
