// Values between the three forms they take: SQLite values in the file,
// cells in record buffers, and the variants the system reads and writes.
#pragma once

#include "platform/core/OleVariant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace jet {

// One stored value as SQLite keeps it (text UTF-8, blobs as bytes).
struct JetCell {
    int type = 5; // SQLITE_NULL
    int64_t i = 0;
    double d = 0;
    std::string s;

    bool IsNull() const { return type == 5; }
    // Back to null, keeping the text buffer for the next value.
    void Clear()
    {
        type = 5;
        i = 0;
        d = 0;
        s.clear();
    }
    void Swap(JetCell& o) noexcept
    {
        std::swap(type, o.type);
        std::swap(i, o.i);
        std::swap(d, o.d);
        s.swap(o.s);
    }
    bool operator==(const JetCell& o) const;
};

JetCell ReadCell(sqlite3_stmt* st, int col);
// The columns of the statement's row from `first` on, into row (its cells and
// their text buffers reused).
void ReadCells(sqlite3_stmt* st, int first, std::vector<JetCell>& row);
JetCell ReadValue(sqlite3_value* v);
// held: the cell's bytes stay unchanged until the statement's next step is
// done, so they are bound without a copy.
void BindCell(sqlite3_stmt* st, int index, const JetCell& cell, bool held = false);
void BindVariant(sqlite3_stmt* st, int index, const VARIANT& v);

// The variant of a stored value for a field of the given type (0: by the
// value's own storage class).
COleVariant CellToVariant(const JetCell& cell, short daoType);
// The same straight from a statement's current row (no copy of the value).
COleVariant ColumnToVariant(sqlite3_stmt* st, int col, short daoType);
// The same into an existing variant, whose text buffer is reused (a
// column's: ColumnVariant.h).
void CellToVariant(const JetCell& cell, short daoType, COleVariant& out);

// Converts a variant for a field of the given type and size; the DAO error
// code (13 mismatch, 3163 too long, 3349 overflow) on failure, 0 on success.
long VariantToCell(const VARIANT& v, short daoType, long size, JetCell& out);

// How a stored value of a field goes into the cell of another field of the
// same type without the variant, where that is what reading it as a variant
// and writing that back gives (whole numbers of a long, numbers of a double
// or currency, text that fits and GBK gives back as it is); None: always
// through the variant.
enum class SameKind : unsigned char { None, Long, Double, Currency, Text, Memo };
SameKind SameKindOf(short daoType);

// The columns of the statement's row from `first` on into the cells of the
// fields of the kinds and sizes given, each value where its kind takes it
// (taken[i] and dirty[i] then set); the others, taken[i] 0, are left as they
// are for the general way. The number taken.
int SameKindCells(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, size_t n, JetCell* cells,
                  char* taken, char* dirty);

// The same values bound straight to an insert: its parameter k + 1 takes the
// row's column first + bound[k], as field bound[k] would take it. False where
// one takes the general way (some parameters then bound, to be bound again).
bool BindSameKind(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, const size_t* bound,
                  size_t n, sqlite3_stmt* insert);

// A currency to be written: false when out of the field's range, else
// rounded to its ten-thousandths.
bool StoredCurrency(double& n);

// The fixed size of a field type in bytes (text: its default size).
long FieldSizeOf(short daoType);

// Declared SQLite type of a field (readable by other programs).
std::string DeclaredType(short daoType, long size);

} // namespace jet
