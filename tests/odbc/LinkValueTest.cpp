/*
 * Checks the two conversions that the links' values and column types depend on, with tables of
 * cases. Dates go from calendar parts to an OLE day number and back; declared SQL types are read
 * into a DAO type and size, and types are also written out and read back.
 */
#include "platform/odbc/LinkColumn.h"
#include "platform/odbc/LinkValue.h"

#include <gtest/gtest.h>

TEST(LinkValue, OleDatesBothSidesOfTheEpoch)
{
    // The expected number counts days from 1899-12-30, so 1900-01-07 is 8.0, and noon adds a half.
    struct Case {
        int y, mo, d, h, mi;
        double ole;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0.0},
        {1899, 12, 30, 6, 0, 0.25},
        {1900, 1, 7, 0, 0, 8.0},
        {2005, 12, 31, 12, 0, 38717.5},
        {1899, 12, 29, 12, 0, -1.5}, // before day 0 the fraction still counts forward
        {1800, 1, 1, 0, 0, -36522.0},
        {2000, 2, 29, 23, 59, 36585.0 + (23 * 60 + 59) / 1440.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ole);
        EXPECT_NEAR(OleDateFromParts(c.y, c.mo, c.d, c.h, c.mi, 0), c.ole, 1e-9);
        int y, mo, d, h, mi;
        double s;
        ASSERT_TRUE(OleDateToParts(c.ole, y, mo, d, h, mi, s));
        // Packs the date into one integer, so 2005-12-31 compares as 20051231.
        EXPECT_EQ(y * 10000 + mo * 100 + d, c.y * 10000 + c.mo * 100 + c.d);
        EXPECT_EQ(h * 60 + mi, c.h * 60 + c.mi);
        // The fraction for 23:59, 1439/1440, has no exact binary form, so the way back must round
        // to whole seconds for this to hold.
        EXPECT_EQ(s, 0.0);
    }
    int y, mo, d, h, mi;
    double s;
    EXPECT_FALSE(OleDateToParts(1e12, y, mo, d, h, mi, s));
}

TEST(LinkColumn, DeclaredTypesReadBack)
{
    struct Case {
        const char* declared;
        int type;
        long size;
    };
    const Case cases[] = {
        {"VARCHAR(50)", LinkType::Text, 50}, {"LONGTEXT", LinkType::Memo, 0},   {"LONGBLOB", LinkType::LongBinary, 0},
        {"INTEGER", LinkType::Long, 4},      {"SMALLINT", LinkType::Integer, 2}, {"BIT", LinkType::Boolean, 1},
        {"DOUBLE", LinkType::Double, 8},     {"REAL", LinkType::Single, 4},      {"DATETIME", LinkType::Date, 8},
        {"CURRENCY", LinkType::Currency, 8}, {"DECIMAL(10,2)", LinkType::Decimal, 16}, {"TEXT(20)", LinkType::Text, 20},
        {"TEXT", LinkType::Memo, 0},         {"TINYINT", LinkType::Byte, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        // Starts at a value no case expects, so a size left unset can't pass for the 0 of a memo.
        long size = -1;
        EXPECT_EQ(DaoTypeFromDeclared(c.declared, &size), c.type);
        EXPECT_EQ(size, c.size);
    }
    // Every type the links declare reads back as itself.
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 20}) {
        LinkColumn c;
        c.daoType = t;
        // Matters for text, whose length is part of the declaration.
        c.size = 30;
        EXPECT_EQ(DaoTypeFromDeclared(c.DeclaredType()), t) << c.DeclaredType();
    }
}
