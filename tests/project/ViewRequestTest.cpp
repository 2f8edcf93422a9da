// The view request as a value: its archive layout (a file format), copying
// by kind, and what makes two requests the same view.
#include "project/ViewRequest.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Stores a request and returns its bytes. The inner block ends the archive first, because its
// buffered data reaches the memory file only when it is closed.
std::vector<BYTE> Archived(CViewRequest& r)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        r.Serialize(ar);
    }
    // Taken before Detach, which gives up the block; that block then has to be released with free.
    const size_t length = size_t(memory.GetLength());
    BYTE* bytes = memory.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// Takes the bytes by value because the memory file wants a writable buffer; the copy lives until
// the archive is done.
void Load(CViewRequest& r, std::vector<BYTE> bytes)
{
    CMemFile memory(bytes.data(), UINT(bytes.size()));
    CArchive ar(&memory, CArchive::load);
    r.Serialize(ar);
}

// The block comes from malloc and is not freed here, as the request keeps it. The closing zero is
// left out, so "layout" gives a size of 6.
void SetBlob(CViewRequest& r, const char* text)
{
    const size_t n = std::strlen(text);
    void* block = std::malloc(n);
    std::memcpy(block, text, n);
    r.SetBlob(block, int(n));
}

} // namespace

TEST(ViewRequestTest, DefaultRequestArchivesAs51BytesInTheFileOrder)
{
    CViewRequest r;
    const std::vector<BYTE> bytes = Archived(r);
    ASSERT_EQ(bytes.size(), 51u);
    EXPECT_EQ(bytes[0], 32); // kind
    EXPECT_EQ(bytes[4], 0);  // first empty string

    // The project path comes before the tree item and the query name; the
    // title after the record-list SQL.
    r.m_strProjectPath = "p";
    r.m_strTreeItem = "t";
    r.m_strQueryName = "q";
    r.m_strSql = "s";
    r.m_strTitle = "T";
    r.m_nSourceKind = 255;
    const std::vector<BYTE> named = Archived(r);
    // Each short string is a length byte followed by its text. The explicit length 6 makes the
    // comparison cover exactly the three two-byte strings.
    EXPECT_EQ(std::string(named.begin() + 4, named.begin() + 10), std::string("\x01p\x01t\x01q", 6));
    // Comes to 24: an empty string is one byte, its length 0, and each int takes four.
    const size_t sqlAt = 4 + 2 + 2 + 2 + 6 + 8; // kind, three strings, six empty ones, two ints
    EXPECT_EQ(std::string(named.begin() + long(sqlAt), named.begin() + long(sqlAt) + 4), std::string("\x01s\x01T", 4));
}

TEST(ViewRequestTest, ReloadKeepsEveryArchivedFieldButNotTheOpenTag)
{
    CViewRequest r;
    r.m_nKind = 16;
    r.m_strProjectPath = G("/数据/进销存.ddp");
    r.m_strCondition = G("金额>100");
    r.m_strExtra = "/sets/a.ddg";
    r.m_nOpenOptions = 4;
    r.m_nReserved2 = 7;
    r.m_nOpenTag = 9;
    SetBlob(r, "layout");

    CViewRequest back;
    // A value unlike the stored 9 shows that loading leaves the tag alone.
    back.m_nOpenTag = 3;
    Load(back, Archived(r));
    EXPECT_EQ(back.m_nKind, 16);
    EXPECT_EQ(U(back.m_strProjectPath), "/数据/进销存.ddp");
    EXPECT_EQ(U(back.m_strCondition), "金额>100");
    EXPECT_EQ(U(back.m_strExtra), "/sets/a.ddg");
    EXPECT_EQ(back.m_nOpenOptions, 4);
    EXPECT_EQ(back.m_nReserved2, 7);
    ASSERT_EQ(back.m_nBlobSize, 6);
    EXPECT_EQ(std::memcmp(back.m_pBlob, "layout", 6), 0);
    EXPECT_EQ(back.m_nOpenTag, 3);
    // The tag counts in the comparison although it is not archived, so it is made equal before the
    // two are compared.
    back.m_nOpenTag = 9;
    EXPECT_TRUE(back.IsSameAs(r));
}

TEST(ViewRequestTest, DamagedBlobSizeThrowsWithoutAllocatingIt)
{
    CViewRequest r;
    std::vector<BYTE> bytes = Archived(r);
    const int huge = 0x7FFFFFF0;
    // The blob size is the last int of the archive and no bytes follow it, so any positive size
    // points past the end.
    std::memcpy(bytes.data() + bytes.size() - 4, &huge, 4);
    CViewRequest back;
    try {
        Load(back, bytes);
        FAIL() << "a blob past the end was read";
    } catch (CArchiveException* e) {
        e->Delete();
    }
    EXPECT_EQ(back.m_pBlob, nullptr);
}

TEST(ViewRequestTest, CopyingKeepsTheOwnBlobWhenTheOtherHasNone)
{
    CViewRequest chart, empty;
    // Both have kind 48, so the copy is between requests of the same kind and only the missing
    // blob matters.
    chart.m_nKind = empty.m_nKind = 48;
    SetBlob(chart, "definition");
    chart.CopyFrom(empty);
    ASSERT_EQ(chart.m_nBlobSize, 10);

    // A browse request's texts are copied; a chart's are not.
    CViewRequest browse;
    browse.m_strSource = "T";
    CViewRequest target;
    target.CopyFrom(browse);
    EXPECT_EQ(U(target.m_strSource), "T");
    CViewRequest trend;
    trend.m_nKind = 48;
    trend.m_strSource = "X";
    // The target keeps the "T" from the browse request, because a source of kind 48 does not pass
    // on its text.
    target.CopyFrom(trend);
    EXPECT_EQ(U(target.m_strSource), "T");
}

TEST(ViewRequestTest, SameViewByKindFieldsAndBlobs)
{
    struct Case {
        const char* what;
        void (*change)(CViewRequest&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](CViewRequest&) {}, true},
        {"condition", [](CViewRequest& r) { r.m_strCondition = "a=1"; }, false},
        {"letter case", [](CViewRequest& r) { r.m_strSource = "t"; }, false},
        {"reserved value", [](CViewRequest& r) { r.m_nReserved1 = 5; }, true},
        {"open tag", [](CViewRequest& r) { r.m_nOpenTag = 5; }, false},
        {"kind", [](CViewRequest& r) { r.m_nKind = 16; }, false},
    };
    // Both requests start out equal and only b is changed, so each row tests a single difference.
    // The source "T" is there for the letter case row, which turns it into "t".
    for (const Case& c : cases) {
        CViewRequest a, b;
        a.m_strSource = b.m_strSource = "T";
        c.change(b);
        EXPECT_EQ(bool(a.IsSameAs(b)), c.same) << c.what;
    }

    CViewRequest withoutBlob, withBlob;
    withoutBlob.m_nKind = withBlob.m_nKind = 48;
    SetBlob(withBlob, "x");
    // The comparison is not symmetric: a request without a blob accepts one that has it, but a
    // request with a blob wants the same blob on the other side.
    EXPECT_TRUE(withoutBlob.IsSameAs(withBlob));
    EXPECT_FALSE(withBlob.IsSameAs(withoutBlob));
    CViewRequest other;
    other.m_nKind = 48;
    SetBlob(other, "y");
    // Both blobs are one byte long, so it is their content that tells them apart.
    EXPECT_FALSE(withBlob.IsSameAs(other));
}

TEST(ViewRequestTest, PasswordsOfExternalSourcesAreNotArchived)
{
    CViewRequest r;
    r.m_nKind = 16;
    // The password stands inside the brackets of an IN clause here and at the end of a connect
    // string below, once in capitals and once in small letters. In both the semicolon in front
    // goes with it, and the rest of the text stays unchanged.
    r.m_strSql = "TRANSFORM Sum(x) SELECT a FROM t IN '' [dBase III;DATABASE=/d;PWD=secret] PIVOT b";
    r.m_strDatabase = "ODBC;DSN=sales;UID=u;pwd=top";
    CViewRequest back;
    Load(back, Archived(r));
    EXPECT_EQ(U(back.m_strSql), "TRANSFORM Sum(x) SELECT a FROM t IN '' [dBase III;DATABASE=/d] PIVOT b");
    EXPECT_EQ(U(back.m_strDatabase), "ODBC;DSN=sales;UID=u");
    // What the running view keeps stays whole until it is stored.
    EXPECT_NE(U(r.m_strSql).find("secret"), std::string::npos);
}
