// A record list opened on a table of 1,000,000 rows and its first page
// drawn, against the database layer's own dynaset of the same SELECT opened
// and the rows of that page read, and both against the plain SQLite C API
// reading the same rows (the layer's verdict: at most 1.2 times). Best of
// five runs each, the layer and the plain reads in turns; the list's ratio to
// the layer is what the list adds. The list keeps no copy of the records and does not count
// them before it shows them: it knows the first records and the rest as
// they come into sight.
// Usage: RecordListBenchmark [rows]
#include "BenchProgram.h"
#include "BenchTable.h"
#include "RecordListWindow.h"
#include "PlainSqlite.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetConnection.h"
#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFields = 3;
constexpr int kTurns = 5;

// Times the list on the table of `rows` rows in `path`; 1 when it shows a wrong count.
int Measure(const std::string& path, int rows)
{
    RecordListWindow window(path);
    CProjectDatabase* database = window.database;
    CRecordsetView* view = window.view;
    const int pageRows = view->PageRows();
    const CString sql = "SELECT [id],[name],[amount] FROM [t]";

    const PlainSqlite plain(path);
    double layer = 1e300, plainMs = 1e300;
    for (int turn = 0; turn < kTurns; ++turn) {
        layer = std::min(layer, Time([&] {
                             CDaoRecordset rs(&database->GetDaoDatabase());
                             rs.Open(dbOpenDynaset, sql, 0);
                             for (int i = 0; i < pageRows && !rs.IsEOF(); ++i, rs.MoveNext())
                                 for (int f = 0; f < kFields; ++f)
                                     (void)rs.GetFieldValue(f);
                         }, 1));
        plainMs = std::min(plainMs, Time([&] { plain.Read(WithRowKey(sql.GetString()), pageRows); }, 1));
    }
    long shown = 0;
    const double list = Time([&] {
        CMsgBatch batch;
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
        request.m_strSql = sql;
        view->OpenRequest(request);
        view->Invalidate();
        view->UpdateWindow();
        QApplication::processEvents();
        shown = view->GetRecordCount();
    });
    const bool complete = view->IsCountFinal();
    // What the list shows must be the table's records, whenever counted:
    // 末一个记录 reads on to the end.
    view->OnCmdMsg(Cmd::kLastRecord, CN_COMMAND, nullptr, nullptr);
    const int failed = view->GetRecordCount() == rows && shown > 0 ? 0 : 1;
    std::printf("rows %d, page of %d rows\n", rows, pageRows);
    std::printf("layer: dynaset opened, first page read   %9.2f ms\n", layer);
    std::printf("list:  opened, first page drawn          %9.2f ms (%ld records known%s)\n", list, shown,
                complete ? ", all" : "");
    std::printf("plain SQLite: first page read            %9.2f ms\n", plainMs);
    std::printf("ratio list / layer                        %9.2f\n", list / std::max(layer, 1e-6));
    std::printf("ratio list / plain SQLite                 %9.2f\n", list / std::max(plainMs, 1e-6));
    PrintPlainVerdict("layer: first page", layer, plainMs);
    if (failed)
        std::fprintf(stderr, "the list counted %ld records of %d\n", view->GetRecordCount(), rows);
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProgram();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    return MeasureOnNumberedTable("RecordListBenchmark", rows,
                                  [&](const std::string& path, const std::string&) { return Measure(path, rows); });
}
