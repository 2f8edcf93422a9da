// A cell of a linked table, held between the source's fetch and SQLite's xColumn,
// and the OLE-date arithmetic the sources' dates are converted with.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

struct LinkValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t i = 0;
    double r = 0;
    std::string s; // text UTF-8, or bytes

    static LinkValue Int(int64_t v) { LinkValue x; x.kind = Kind::Integer; x.i = v; return x; }
    static LinkValue Real(double v) { LinkValue x; x.kind = Kind::Real; x.r = v; return x; }
    static LinkValue Text(std::string v) { LinkValue x; x.kind = Kind::Text; x.s = std::move(v); return x; }
    static LinkValue Blob(std::string v) { LinkValue x; x.kind = Kind::Blob; x.s = std::move(v); return x; }

    void Result(sqlite3_context* ctx) const;
};

// A number, or text that is one whole; false otherwise.
bool LinkValueNumber(const LinkValue& v, double& out);
// The value a field holds now given again: a writer keeps the field's bytes.
bool LinkValueSame(const LinkValue& now, const LinkValue& v);

// Days since 1899-12-30 with the time as fraction; before that day the fraction
// still counts forward from midnight, as OLE dates do.
double OleDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
// False when the value is outside years 100..9999.
bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, double& second);
// Days between 1899-12-30 and the civil date.
int64_t DaysFromCivil(int year, int month, int day);
