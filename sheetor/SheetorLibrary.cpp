// The spreadsheet bridge library: rows go into a new workbook in a private
// temporary file (owner-only, in the process's own folder that goes when it
// ends), which the desktop's spreadsheet program opens when the export
// finishes. The library keeps one workbook at a time, started by the
// first row that has cells. Row 1 holds the titles and stays in sight.
#include "platform/core/AppPaths.h"
#include "platform/core/File.h"
#include "platform/shell/DocumentOpener.h"
#include "platform/shell/SpreadsheetBridge.h"
#include "platform/shell/XlsxSheetWriter.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#define SHEETOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kSheetName = "Sheet1";

struct SheetorWorkbook {
    CXlsxSheetWriter writer;
    CString path;
};

// What stands in for the spreadsheet program the callers attach to.
struct SheetorApplication {
    bool attached = false;
};

SheetorApplication& Application()
{
    static SheetorApplication application;
    return application;
}

std::unique_ptr<SheetorWorkbook>& Workbook()
{
    static std::unique_ptr<SheetorWorkbook> workbook;
    return workbook;
}

// The 1-based row of element 0, 0 when it is no row of a sheet.
int SheetorRowNumber(const CString& text)
{
    char* end = nullptr;
    const long row = std::strtol(text.GetString(), &end, 10);
    if (text.IsEmpty() || !end || *end || row < 1 || row > CXlsxSheetWriter::kMaxRows)
        return 0;
    return int(row);
}

} // namespace

// Attaches the library for an export; the object standing in for the
// spreadsheet program's main window.
SHEETOR_EXPORT void* LoadExcel()
{
    SheetorApplication& application = Application();
    application.attached = true;
    return &application;
}

SHEETOR_EXPORT int BringExcelTop() { return LoadExcel() ? 1 : 0; }

namespace {

// The workbook of this export, made at its first row: 1, or 0 when its file
// cannot be made.
int StartWorkbook()
{
    auto& workbook = Workbook();
    if (workbook)
        return 1;
    if (!Application().attached)
        return 0;
    auto made = std::make_unique<SheetorWorkbook>();
    made->path = CreatePrivateTempFile("Qel", ".xlsx");
    if (made->path.IsEmpty())
        return 0;
    if (!made->writer.Create(made->path, kSheetName)) {
        std::remove(CFile::ToSystemPath(made->path).c_str());
        return 0;
    }
    made->writer.FreezeTopRow();
    workbook = std::move(made);
    return 1;
}

} // namespace

SHEETOR_EXPORT int Sheetor(CStringArray* row, int firstColumn)
{
    if (!row || row->GetSize() < 2)
        return 1;
    // Checked before a workbook is started, so that a refused row opens no
    // empty workbook.
    if (firstColumn < 0 || firstColumn > kSheetorLastFirstColumn)
        return 0;
    const int sheetRow = SheetorRowNumber(row->GetAt(0));
    if (sheetRow == 0 || !StartWorkbook())
        return 0;
    auto& workbook = Workbook();
    int written = 1;
    for (int i = 1; i < row->GetSize(); ++i)
        if (!workbook->writer.WriteText(sheetRow - 1, firstColumn + i - 1, row->GetAt(i)))
            written = 0;
    return written;
}

// The typed form of Sheetor: numbers and dates stay values of the sheet.
SHEETOR_EXPORT int SheetorCells(int sheetRow, int firstColumn, const XlsxCell* cells, int count)
{
    if (!cells || count < 1)
        return 1;
    if (firstColumn < 0 || firstColumn > kSheetorLastFirstColumn || sheetRow < 1
        || sheetRow > CXlsxSheetWriter::kMaxRows || !StartWorkbook())
        return 0;
    auto& workbook = Workbook();
    int written = 1;
    for (int i = 0; i < count; ++i)
        if (!workbook->writer.WriteCell(sheetRow - 1, firstColumn + i, cells[i]))
            written = 0;
    return written;
}

// Writes the workbook, when a row started one, and opens it with the
// desktop's spreadsheet program. The library stays attached: a later row
// starts the next workbook.
SHEETOR_EXPORT void FinishSheetor()
{
    auto& workbook = Workbook();
    if (!workbook)
        return;
    const CString path = workbook->path;
    const BOOL written = workbook->writer.Close();
    workbook.reset();
    if (written)
        OpenDocument(path, nullptr);
    else
        std::remove(CFile::ToSystemPath(path).c_str()); // the empty file its name was made with
}
