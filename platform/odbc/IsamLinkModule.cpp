/*
 * Presents record files to SQLite as virtual tables, with one FileModule template serving both the
 * dBase and the Paradox reader. Connect finds the file and declares its columns, Open gives each
 * cursor a reader of its own, and Filter and Next walk the record numbers through Advance. Update
 * passes a changed or added row to WriteRecord, which opens a writer for that single change.
 * Rowids are record numbers plus one throughout. Connect, Open, Advance and Update turn an
 * OdbcError into message text, since exceptions must not pass through SQLite's C code.
 */
#include "platform/odbc/IsamLinkModule.h"

#include "platform/odbc/DbfTable.h"
#include "platform/odbc/DbfWriter.h"
#include "platform/odbc/LockedFile.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/ParadoxTable.h"
#include "platform/odbc/ParadoxWriter.h"
#include "platform/odbc/SqlText.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Pairs each reader with its writer. The general template has no body, so a reader without a
// pairing fails to compile in WriteRecord.
template <class Reader>
struct WriterOf;
template <>
struct WriterOf<DbfTable> {
    using Writer = DbfWriter;
};
template <>
struct WriterOf<ParadoxTable> {
    using Writer = ParadoxWriter;
};

// A column's new value; nullopt when the statement leaves it as it is.
std::optional<LinkValue> NewValue(sqlite3_value* v)
{
    // True for a column that Column left without a result during an UPDATE; the empty optional
    // then tells the writer to keep the field's bytes.
    if (sqlite3_value_nochange(v))
        return std::nullopt;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return LinkValue::Int(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return LinkValue::Real(sqlite3_value_double(v));
    // The length is passed explicitly, so text with embedded zero bytes is not cut short.
    case SQLITE_TEXT: return LinkValue::Text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: return LinkValue::Blob(std::string(static_cast<const char*>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v))));
    default: return LinkValue();
    }
}

// xUpdate's arguments: argv[0] the old rowid (Null to add), argv[1] the new one,
// then the columns. A rowid is a record number and never changes; deleting stays refused.
template <class Reader>
void WriteRecord(const std::string& path, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
{
    using Writer = typename WriterOf<Reader>::Writer;
    const bool add = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const sqlite3_int64 old = add ? 0 : sqlite3_value_int64(argv[0]);
    // A delete passes one argument only, so argc must be tested before argv[1] is touched. An
    // insert that names its own rowid is refused too, because the writer assigns the number.
    if (argc == 1 || (!add && old != sqlite3_value_int64(argv[1])) || (add && sqlite3_value_type(argv[1]) != SQLITE_NULL))
        WriteRefused("不能删除记录或改变记录号");
    // Checked before the narrowing cast to RecordNumber below, where a large rowid could turn into
    // the number of another record.
    if (!add && (old < 1 || old > INT32_MAX))
        WriteRefused("记录已被删除");
    typename Writer::Values values;
    for (int i = 2; i < argc; ++i)
        values.push_back(NewValue(argv[i]));
    // A new writer for each row reads the header afresh under its own lock, so Append works from
    // the current count.
    Writer writer(path);
    if (add)
        *rowid = sqlite3_int64(writer.Append(values)) + 1;
    else
        writer.Update(static_cast<typename Writer::RecordNumber>(old - 1), values);
}

// Both readers share the module: a table of records numbered from 0, rowid = number + 1.
template <class Reader>
struct FileVtab : sqlite3_vtab {
    // Resolved once in Connect; later cursors and writers open this same path.
    std::string path;
    int columns = 0;
};

// The cursor stands on `record`, counted from 0, and `stop` is the first number past the range. It
// is at the end once record reaches stop.
template <class Reader>
struct FileCursor : sqlite3_vtab_cursor {
    std::unique_ptr<Reader> reader;
    long long record = -1;
    long long stop = 0;
};

template <class Reader>
struct FileModule {
    using Vtab = FileVtab<Reader>;
    using Cursor = FileCursor<Reader>;

    static const char* Extension();

    // Serves as both xCreate and xConnect, so the file is looked up and its columns are declared
    // again whenever a connection loads the schema.
    static int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
    {
        // SQLite fills argv[0] to argv[2] with the module, database and table names, so the
        // module's own two arguments start at index 3.
        if (argc < 5) {
            *err = sqlite3_mprintf("ODBC3170:(folder, table) expected");
            return SQLITE_ERROR;
        }
        try {
            std::string folder = SqlUnquoted(argv[3]);
            std::string table = SqlUnquoted(argv[4]);
            std::string file = table;
            std::string ext = Extension();
            if (file.size() <= ext.size() || strcasecmp(file.c_str() + file.size() - ext.size(), ext.c_str()) != 0)
                file += ext;
            std::string path = FindFileNoCase(folder, file);
            if (path.empty())
                throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("找不到表 '") + CString::FromUtf8(table) + "'");
            // Opening the file here makes a corrupt one fail when the table is linked rather than
            // at the first query.
            Reader reader(path);
            // Ownership stays here until the release below, so a throw or a failed declaration
            // frees the object.
            auto vt = std::make_unique<Vtab>();
            // Only the SQLite base part is cleared; the string in the derived part is already
            // constructed and must not be overwritten.
            std::memset(static_cast<sqlite3_vtab*>(vt.get()), 0, sizeof(sqlite3_vtab));
            vt->path = path;
            std::string decl = "CREATE TABLE x(";
            int i = 0;
            for (const LinkColumn& c : reader.Columns())
                decl += (i++ ? ", " : "") + SqlQuoted(c.name.ToUtf8(), '"') + " " + c.DeclaredType();
            decl += ")";
            vt->columns = i;
            // The numeric prefix lets CreateIsamLinkedTable recover the error code from the
            // message.
            if (sqlite3_declare_vtab(db, decl.c_str()) != SQLITE_OK) {
                *err = sqlite3_mprintf("ODBC3343:%s", sqlite3_errmsg(db));
                return SQLITE_ERROR;
            }
            *out = vt.release();
            return SQLITE_OK;
        } catch (const OdbcError& e) {
            *err = sqlite3_mprintf("%s", e.LinkMessage().c_str());
            return SQLITE_ERROR;
        }
    }

    static int Disconnect(sqlite3_vtab* v)
    {
        // The cast matters: sqlite3_vtab has no virtual destructor, so deleting through it would
        // not destroy the path. Dropping the table also ends here and leaves the data file alone.
        delete static_cast<Vtab*>(v);
        return SQLITE_OK;
    }

    static int BestIndex(sqlite3_vtab*, sqlite3_index_info* info)
    {
        // A rowid is a record number: going to one is a single read.
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& c = info->aConstraint[i];
            // A negative column index means the rowid. An unusable constraint has no value
            // available in this plan and must be passed over.
            if (c.usable && c.iColumn < 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
                // Argument index 1 arrives as argv[0] in Filter, and idxNum 1 tells Filter that it
                // is there. With omit set SQLite need not test the condition again, so Filter has
                // to apply it exactly.
                info->aConstraintUsage[i].argvIndex = 1;
                info->aConstraintUsage[i].omit = 1;
                info->idxNum = 1;
                info->estimatedCost = 1;
                info->estimatedRows = 1;
                info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
                return SQLITE_OK;
            }
        }
        // The high cost of a full scan steers the planner to the rowid lookup when both are
        // possible.
        info->estimatedCost = 1e6;
        return SQLITE_OK;
    }

    static int Open(sqlite3_vtab* v, sqlite3_vtab_cursor** out)
    {
        try {
            auto c = std::make_unique<Cursor>();
            // A reader holds one current record, so cursors open at the same time must not share
            // one. Its header is read now, which makes records added earlier visible.
            c->reader = std::make_unique<Reader>(static_cast<Vtab*>(v)->path);
            *out = c.release();
            return SQLITE_OK;
        } catch (const OdbcError& e) {
            // SQLite owns zErrMsg and expects memory from its own allocator; an earlier message is
            // freed before it is replaced.
            sqlite3_free(v->zErrMsg);
            v->zErrMsg = sqlite3_mprintf("%s", e.LinkMessage().c_str());
            return SQLITE_ERROR;
        }
    }

    static int Close(sqlite3_vtab_cursor* c)
    {
        delete static_cast<Cursor*>(c);
        return SQLITE_OK;
    }

    // Moves to the next live record before `stop`.
    static int Advance(Cursor* c)
    {
        try {
            // The increment comes first, so callers leave `record` one before the next candidate.
            // Deleted records make ReadRecord return false and are stepped over. Running out is no
            // error: record then equals stop and Eof reports the end.
            while (++c->record < c->stop)
                if (c->reader->ReadRecord(static_cast<decltype(c->reader->RecordCount())>(c->record)))
                    return SQLITE_OK;
            return SQLITE_OK;
        } catch (const OdbcError& e) {
            sqlite3_free(c->pVtab->zErrMsg);
            c->pVtab->zErrMsg = sqlite3_mprintf("%s", e.LinkMessage().c_str());
            return SQLITE_ERROR;
        }
    }

    static int Filter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv)
    {
        Cursor* c = static_cast<Cursor*>(cur);
        long long count = c->reader->RecordCount();
        if (idxNum == 1 && argc == 1) {
            // A value that is not an integer, such as NULL, becomes 0 and so matches no row.
            long long id = sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER ? sqlite3_value_int64(argv[0]) : 0;
            if (id < 1 || id > count) {
                c->record = c->stop = 0;
                return SQLITE_OK;
            }
            // Rowid 7 is record 6: record starts at 5, Advance moves it to 6, and stop is 7. If
            // that record is deleted, the cursor goes straight to the end.
            c->record = id - 2;
            c->stop = id;
        } else {
            c->record = -1;
            c->stop = count;
        }
        return Advance(c);
    }

    static int Next(sqlite3_vtab_cursor* cur)
    {
        return Advance(static_cast<Cursor*>(cur));
    }

    static int Eof(sqlite3_vtab_cursor* cur)
    {
        Cursor* c = static_cast<Cursor*>(cur);
        return c->record >= c->stop;
    }

    static int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int n)
    {
        // A column an UPDATE leaves alone need not be read: its bytes stay as they are.
        if (sqlite3_vtab_nochange(ctx))
            return SQLITE_OK;
        // Value works on the record that Advance last read, so the result belongs to the cursor's
        // present position only.
        static_cast<Cursor*>(cur)->reader->Value(size_t(n)).Result(ctx);
        return SQLITE_OK;
    }

    // The inverse of the subtraction in WriteRecord; the two must change together.
    static int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out)
    {
        *out = static_cast<Cursor*>(cur)->record + 1;
        return SQLITE_OK;
    }

    static int Update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
    {
        try {
            WriteRecord<Reader>(static_cast<Vtab*>(v)->path, argc, argv, rowid);
            return SQLITE_OK;
        } catch (const OdbcError& e) {
            sqlite3_free(v->zErrMsg);
            v->zErrMsg = sqlite3_mprintf("%s", e.LinkMessage().c_str());
            // A refusal under the read-only code gets its own result, so callers can tell it from
            // a failed write.
            return e.DaoCode() == OdbcCode::ReadOnly ? SQLITE_READONLY : SQLITE_ERROR;
        }
    }

    // Only the SQL name changes; the module keeps using the path, and success here lets ALTER
    // TABLE go through.
    static int Rename(sqlite3_vtab*, const char*) { return SQLITE_OK; }

    static const sqlite3_module& Module()
    {
        // The null slots after Update are the transaction callbacks: a change goes to the file
        // during the statement, and a ROLLBACK does not undo it.
        static const sqlite3_module module = {
            1, Connect, Connect, BestIndex, Disconnect, Disconnect, Open, Close, Filter, Next, Eof, Column, Rowid,
            Update, nullptr, nullptr, nullptr, nullptr, nullptr, Rename, nullptr, nullptr, nullptr, nullptr, nullptr,
        };
        return module;
    }
};

template <>
const char* FileModule<DbfTable>::Extension() { return ".dbf"; }
template <>
const char* FileModule<ParadoxTable>::Extension() { return ".db"; }

} // namespace

// SQLite keeps the pointer it is given at registration, which is why the module is a static object
// and is returned by reference.
const sqlite3_module& DbfLinkModule()
{
    return FileModule<DbfTable>::Module();
}

const sqlite3_module& ParadoxLinkModule()
{
    return FileModule<ParadoxTable>::Module();
}
