// Paradox tables with their blob files: one input holds the table and the
// blob bytes, written as the files a link opens.
#include "fuzz/FuzzSupport.h"

#include "platform/core/String.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <string>

namespace {

// Memory comes from the document's own allocator because pxlib releases field names along with the
// document; the extra byte holds the terminator.
char* Dup(pxdoc_t* doc, const char* s)
{
    char* p = static_cast<char*>(doc->malloc(doc, std::strlen(s) + 1, "seed"));
    std::strcpy(p, s);
    return p;
}

// A table written by pxlib itself: one field of each common type, two rows.
fuzz::Bytes WrittenTable(int codePage)
{
    const std::string path = fuzz::Folder() + "/seed.db";
    pxdoc_t* doc = PX_new();
    const int n = 8;
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, n * sizeof(pxfield_t), "seed"));
    f[0] = {Dup(doc, "Name"), pxfAlpha, 12, 0};
    f[1] = {Dup(doc, "Qty"), pxfShort, 2, 0};
    f[2] = {Dup(doc, "Amount"), pxfNumber, 8, 0};
    f[3] = {Dup(doc, "Born"), pxfDate, 4, 0};
    f[4] = {Dup(doc, "Ok"), pxfLogical, 1, 0};
    f[5] = {Dup(doc, "Count"), pxfLong, 4, 0};
    f[6] = {Dup(doc, "Pay"), pxfCurrency, 8, 0};
    f[7] = {Dup(doc, "At"), pxfTime, 4, 0};
    PX_create_file(doc, f, n, path.c_str(), pxfFileTypNonIndexDB);
    // The header exists only once PX_create_file has run, so the code page is set after it and
    // before the first record.
    doc->px_head->px_doscodepage = codePage;
    for (int row = 0; row < 2; ++row) {
        pxval_t* v[n];
        for (auto& p : v) {
            p = static_cast<pxval_t*>(doc->malloc(doc, sizeof(pxval_t), "seed"));
            // Zeroing leaves isnull at 0, so fields count as present unless set otherwise below.
            std::memset(p, 0, sizeof(pxval_t));
        }
        // Must outlive PX_insert_record, since the first value points into this string's buffer.
        std::string name = CString::FromUtf8(row ? "螺丝钉" : "x").str();
        const char types[n] = {pxfAlpha, pxfShort, pxfNumber, pxfDate, pxfLogical, pxfLong, pxfCurrency, pxfTime};
        for (int i = 0; i < n; ++i)
            v[i]->type = types[i];
        v[0]->value.str.val = name.data();
        v[0]->value.str.len = int(name.size());
        v[1]->value.lval = 120 - row;
        v[2]->value.dval = 0.5 + row;
        // Turns a serial day number into Paradox's count, in which 1 January of year 1 is day 1:
        // 2453736 - 1721425 = 732311.
        v[3]->value.lval = PX_GregorianToSdn(2005, 12, 31) - 1721425;
        v[4]->value.lval = row;
        // The row number doubles as the null flag: row 0 stores 70000, row 1 stores a null.
        v[5]->isnull = row;
        v[5]->value.lval = 70000;
        v[6]->value.dval = 12.25;
        // Paradox times are milliseconds since midnight, so this is 01:00.
        v[7]->value.lval = 3600000;
        PX_insert_record(doc, v);
        for (auto& p : v)
            doc->free(doc, p);
    }
    // The document is closed before the file is read back, so the bytes returned are those of a
    // finished table.
    PX_close(doc);
    PX_delete(doc);
    return fuzz::ReadFile(path);
}

void WriteSeeds()
{
    // The second part is empty, so replaying this seed puts an empty t.mb beside the table.
    fuzz::WriteSeed("gbk", fuzz::JoinInput(WrittenTable(936), {}));
    fuzz::WriteSeed("cp1252", fuzz::JoinInput(WrittenTable(1252), {}));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The names are the same for every input, so each run replaces the previous pair of files.
    const std::string path = fuzz::WriteSplitFiles(data, size, "t.db", {"t.mb"});
    try {
        ParadoxTable table(path);
        (void)table.Columns();
        // The first record that throws ends the loop for this input. OdbcError is the one refusal
        // accepted; another exception would leave the harness and stop the run.
        for (int n = 0; n < table.RecordCount(); ++n)
            table.ReadRecord(n);
    } catch (const OdbcError&) {
    }
    return 0;
}
