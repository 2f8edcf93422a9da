/*
 * These tests fix the byte format that CArchive writes and the way it fails on bad input. Most of
 * them store values into a memory file, compare the exact bytes, and load the same bytes back
 * through a second archive. Small serializable classes supply objects with known names, versions
 * and bodies, and a count of live instances shows whether objects read halfway are freed. Classes
 * and objects share one run of indexes in an archive, so the order of reads has to follow the
 * order of writes. Damaged input is expected to end in a CArchiveException with a definite cause.
 */
#include "platform/core/Archive.h"
#include "platform/core/ByteArray.h"
#include "platform/core/DWordArray.h"
#include "platform/core/MemFile.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The archive is closed before the bytes are taken, because it holds its output in a buffer and
// the file would otherwise lack the end of it.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return TakeBytes(file);
}

// Taking the bytes by value gives the file a writable buffer that outlives both the file and the
// archive. Exceptions from `read` pass through to the caller.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the archive exception `read` raises on `bytes`, or -1 when none.
int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        Load(bytes, read);
    } catch (CArchiveException* e) {
        // The cause is copied out first because the exception was thrown by pointer, and Delete
        // ends its life. Exceptions of other types are not caught, so they fail the test instead
        // of looking like a cause.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copies the characters without the closing zero, as names and strings carry a length in the
// archive and no terminator.
Bytes Text(const char* s)
{
    return Bytes(s, s + std::char_traits<char>::length(s));
}

// Serializable test classes; CShape counts its live instances so leaks show.
class CShape : public CObject {
    DECLARE_SERIAL(CShape)
public:
    CShape() { ++s_live; }
    explicit CShape(int v) : m_value(v) { ++s_live; }
    ~CShape() override { --s_live; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            // Has to be read while the object is being loaded, and only once: a second request
            // gives UINT(-1).
            m_schemaSeen = ar.GetObjectSchema();
            ar >> m_value;
        }
    }
    int m_value = 0;
    UINT m_schemaSeen = 0;
    static inline int s_live = 0;
};
// The 1 is the version written into the class record; a record with another version is refused on
// loading.
IMPLEMENT_SERIAL(CShape, CObject, 1)

class CCircle : public CShape {
    DECLARE_SERIAL(CCircle)
public:
    CCircle() = default;
    explicit CCircle(int v) : CShape(v) {}
};
IMPLEMENT_SERIAL(CCircle, CShape, 2)

// Holds another object: its reader fails when the inner object fails.
class CGroup : public CObject {
    DECLARE_SERIAL(CGroup)
public:
    CGroup() = default;
    // The group owns its child, so whoever deletes a loaded group must not delete the child as
    // well.
    ~CGroup() override { delete m_child; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_child;
        else
            ar >> m_child;
    }
    // Has to start as null: when reading the child fails, the half-read group is destroyed, and
    // its destructor deletes whatever stands here.
    CObject* m_child = nullptr;
};
IMPLEMENT_SERIAL(CGroup, CObject, 1)

class CPlain : public CObject {
    DECLARE_DYNAMIC(CPlain)
};
IMPLEMENT_DYNAMIC(CPlain, CObject)

TEST(Archive, ScalarsAreLittleEndianAtTheirWidths)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE(0xAB) << char('z') << WORD(0x1234) << SHORT(-2) << int(-3) << UINT(0xDEADBEEF)
           << LONGLONG(-4) << ULONGLONG(0x0102030405060708ULL) << 1.0f << 2.0 << true << false;
    });
    // Low bytes come first and nothing is padded: SHORT(-2) is 0xFFFE and gives FE FF, and 1.0f is
    // 0x3F800000 and gives 00 00 80 3F. int takes four bytes, LONGLONG eight and bool one.
    // Changing any width would make stored files unreadable.
    const Bytes expected = {
        0xAB, 'z', 0x34, 0x12, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE,
        0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00};
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        BYTE by;
        char ch;
        WORD w;
        SHORT sh;
        int i;
        UINT u;
        LONGLONG ll;
        ULONGLONG ull;
        float f;
        double d;
        bool t, fa;
        ar >> by >> ch >> w >> sh >> i >> u >> ll >> ull >> f >> d >> t >> fa;
        EXPECT_EQ(by, 0xAB);
        EXPECT_EQ(ch, 'z');
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(sh, -2);
        EXPECT_EQ(i, -3);
        EXPECT_EQ(u, 0xDEADBEEFu);
        EXPECT_EQ(ll, -4);
        EXPECT_EQ(ull, 0x0102030405060708ULL);
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(d, 2.0);
        EXPECT_TRUE(t);
        EXPECT_FALSE(fa);
    });
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // Up to 254 the length is one byte. FF announces 16 bits, and FF FF FF announces 32 bits. The
    // 16-bit form stops at 65533 because 0xFFFE there marks a wide string and 0xFFFF the longer
    // form, so 65534 already needs 32 bits. 70000 is 0x11170 and ends as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString s;
        for (int i = 0; i < c.length; ++i)
            s += char('a' + i % 26);
        const Bytes bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + size_t(c.length));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(c.prefix.size())), c.prefix);
        EXPECT_EQ(0, std::memcmp(bytes.data() + c.prefix.size(), s.GetString(), size_t(c.length)));
        // Starts with a text so that the empty string has to replace it and not merely leave the
        // target alone.
        CString back("old");
        Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back, s);
    }
}

TEST(Archive, StringsKeepGbkBytesAndAcceptLongerPrefixes)
{
    const CString gbk("\xD6\xD0\x81\x5C"); // 中 and a character whose trail byte is '\'
    // The prefix counts bytes and not characters: two characters give a length of 4. The trail
    // byte 0x5C goes through as it is and is not taken for a backslash.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << gbk; }), Concat({{0x04}, Text("\xD6\xD0\x81\x5C")}));
    // A reader takes a short string stored with a 16-bit length too.
    CString back;
    Load({0xFF, 0x02, 0x00, 'h', 'i'}, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, CString("hi"));
}

TEST(Archive, MalformedStringsRaiseTheArchiveException)
{
    auto readString = [](CArchive& ar) {
        CString s;
        ar >> s;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // The cause depends on what is wrong. A form of length the reader does not take gives
    // badIndex, while a length that is accepted but promises more than the bytes hold gives
    // endOfFile. The 0x7FFFFFFF case has one byte left, so it must fail without the promised text
    // being there to read.
    const Case cases[] = {
        {"wide-string marker", {0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0}, CArchiveException::badIndex},
        {"64-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 'x'},
         CArchiveException::badIndex},
        {"length past the end", {0x05, 'a', 'b'}, CArchiveException::endOfFile},
        {"huge 32-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, CArchiveException::endOfFile},
        {"cut inside the prefix", {0xFF, 0xFF}, CArchiveException::endOfFile},
        {"empty", {}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(c.bytes, readString), c.cause);
    }
}

TEST(Archive, CountsUseSixteenOrThirtyTwoBits)
{
    struct Case {
        DWORD count;
        Bytes bytes;
    };
    // Counts use another scheme than string lengths: 16 bits up to 0xFFFE, with FFFF as the sign
    // that 32 bits follow. 0xFFFF itself therefore takes the long form, and 0x12345 becomes FF FF
    // 45 23 01 00.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        // Not 0, so that the case with count 0 shows a value really read.
        DWORD back = 1;
        Load(c.bytes, [&](CArchive& ar) { back = ar.ReadCount(); });
        EXPECT_EQ(back, c.count);
    }
}

TEST(Archive, ObjectsCarryClassTagsAndReferences)
{
    CShape a(7), b(8);
    const Bytes bytes = Store([&](CArchive& ar) {
        ar << static_cast<CObject*>(&a) << &b << &a << static_cast<CObject*>(nullptr);
    });
    // Indexes: class CShape 1, a 2, b 3.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CShape"), {0x07, 0x00, 0x00, 0x00}, // new class, a
        {0x01, 0x80, 0x08, 0x00, 0x00, 0x00}, // known class 1, b
        {0x02, 0x00},                         // a again
        {0x00, 0x00},                         // null
    });
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        CShape *p1, *p2, *p3, *p4;
        ar >> p1 >> p2 >> p3 >> p4;
        ASSERT_NE(p1, nullptr);
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p1->m_value, 7);
        EXPECT_EQ(p2->m_value, 8);
        EXPECT_EQ(p1->m_schemaSeen, 1u);
        EXPECT_NE(p1, p2);
        // Identity is kept: the repeated pointer leads to the same object and not to a second
        // copy. For that reason only p1 and p2 are deleted below.
        EXPECT_EQ(p3, p1);
        EXPECT_EQ(p4, nullptr);
        delete p1;
        delete p2;
    });
    EXPECT_EQ(CShape::s_live, 2); // only a and b
}

TEST(Archive, ReaderRestrictedToAClass)
{
    CCircle circle(3);
    CShape shape(4);
    const Bytes circleBytes = Store([&](CArchive& ar) { ar << &circle; });
    const Bytes shapeBytes = Store([&](CArchive& ar) { ar << &shape; });

    Load(circleBytes, [](CArchive& ar) {
        CShape* p = nullptr;
        ar >> p; // a circle is a shape
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CCircle)));
        // The version comes from the class named in the bytes, CCircle with 2, and not from the
        // class of the pointer it is read into.
        EXPECT_EQ(p->m_schemaSeen, 2u);
        delete p;
    });
    // The other direction fails: a plain shape is no circle, so the read is refused with badClass.
    // The count below shows that no object was left behind.
    EXPECT_EQ(LoadFailure(shapeBytes, [](CArchive& ar) { CCircle* p; ar >> p; }), CArchiveException::badClass);
    EXPECT_EQ(CShape::s_live, 2);
}

TEST(Archive, WrongSchemaUnknownClassAndBadTags)
{
    CShape shape(1);
    const Bytes good = Store([&](CArchive& ar) { ar << &shape; });
    auto readShape = [](CArchive& ar) {
        CShape* p = nullptr;
        ar >> p;
        // Reached only after a successful read. When the read throws, the pointer was never handed
        // over, and the archive has to free what it made.
        delete p;
    };
    Bytes wrongSchema = good;
    // The record starts with the tag in bytes 0 and 1, the version in 2 and 3, the name's length
    // in 4 and 5, and the name from byte 6. Each copy changes one of these fields and leaves the
    // rest valid.
    wrongSchema[2] = 0x02;
    Bytes unknownName = good;
    unknownName[6] = 'X';
    Bytes longName = good;
    // Makes the length 64 while only ten bytes follow. The expected cause is badClass and not
    // endOfFile, so the length has to be refused before the name is read.
    longName[4] = 0x40;

    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // The short tags are little-endian: 05 00 is object 5 and 03 80 is class 3, neither of which
    // exists yet. FF 7F announces a 32-bit tag. In the last two rows index 1 is the class and
    // index 2 the object from the good record, each used as the other kind.
    const Case cases[] = {
        {"schema 2 for a class of schema 1", wrongSchema, CArchiveException::badSchema},
        {"class nobody registered", unknownName, CArchiveException::badClass},
        {"class name too long", longName, CArchiveException::badClass},
        {"reference to an index not yet seen", {0x05, 0x00}, CArchiveException::badIndex},
        {"class reference to an unseen index", {0x03, 0x80}, CArchiveException::badIndex},
        {"big tag cut short", {0xFF, 0x7F, 0x01}, CArchiveException::endOfFile},
        {"big object tag too high", {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}, CArchiveException::badIndex},
        // A class index where an object belongs and the other way round.
        {"object tag naming a class", Concat({good, {0x01, 0x00}}), CArchiveException::badIndex},
        {"class tag naming an object", Concat({good, {0x02, 0x80}}), CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(c.bytes, [&](CArchive& ar) {
                      readShape(ar);
                      // Only the joined rows are longer than the good record. They need a first
                      // read that succeeds and fills indexes 1 and 2 before the bad tag is
                      // reached; the other rows fail on the first read.
                      if (c.bytes.size() > good.size())
                          readShape(ar);
                  }),
                  c.cause);
    }
    EXPECT_EQ(CShape::s_live, 1);
}

TEST(Archive, ClassesWithoutStoredFormAreRefused)
{
    CPlain plain;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        // Fails on the storing side, so a class that could not be loaded again never gets into a
        // file unnoticed.
        ar << &plain;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badClass);
        e->Delete();
    }
}

TEST(Archive, BigIndexesUseThirtyTwoBitTags)
{
    // Burn indexes 1..0x7FFD so the class of `a` gets 0x7FFE and `a` itself 0x7FFF.
    constexpr int kMapped = 0x7FFD;
    // Each element has an address of its own and so takes an index of its own when mapped. The
    // vector must not grow after that, since the archive knows objects by address.
    std::vector<CShape> filler(kMapped);
    CShape a(1), b(2);
    CCircle c(3), d(4);
    const Bytes bytes = Store([&](CArchive& ar) {
        for (CShape& f : filler)
            ar.MapObject(&f);
        ar << &a << &a << &b << &c << &d << &c;
    });
    // 0x7FFF is the mark for a 32-bit tag, so objects from that index on use the long form. A
    // class at 0x7FFE still fits as 0xFFFE, just below the new-class mark 0xFFFF. In the long form
    // a class has the top bit of 32 set: class 0x8001 is 0x80008001 and gives 01 80 00 80.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CShape"), {0x01, 0, 0, 0}, // class 0x7FFE, a 0x7FFF
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},                                  // a as a big object tag
        {0xFE, 0xFF, 0x02, 0, 0, 0},                                           // class 0x7FFE still fits, b 0x8000
        {0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00}, Text("CCircle"), {0x03, 0, 0, 0}, // class 0x8001, c 0x8002
        {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}, {0x04, 0, 0, 0},                 // big class tag, d 0x8003
        {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00},                                  // c again
    });
    EXPECT_EQ(bytes, expected);

    Load(bytes, [&](CArchive& ar) {
        // The reader has to use up the same 0x7FFD indexes before the first read. Mapping null
        // takes an index without an object; with a different number every later tag would point to
        // the wrong entry.
        for (int i = 0; i < kMapped; ++i)
            ar.MapObject(nullptr);
        CShape *pa, *pa2, *pb, *pc, *pd, *pc2;
        ar >> pa >> pa2 >> pb >> pc >> pd >> pc2;
        EXPECT_EQ(pa, pa2);
        EXPECT_EQ(pc, pc2);
        EXPECT_EQ(pd->m_value, 4);
        EXPECT_TRUE(pd->IsKindOf(RUNTIME_CLASS(CCircle)));
        // Four distinct objects came from six reads, so the repeated pointers are left out here.
        for (CShape* p : {pa, pb, pc, pd})
            delete p;
    });
}

TEST(Archive, EveryTruncationRaisesTheArchiveException)
{
    CGroup group;
    group.m_child = new CCircle(5);
    CStringArray names;
    names.Add("one");
    // Longer than 254, so the cuts also fall inside a 16-bit length prefix.
    names.Add(CString('x', 300));
    const Bytes full = Store([&](CArchive& ar) {
        ar << &group << int(9);
        names.Serialize(ar);
    });
    auto readAll = [](CArchive& ar) {
        CGroup* g = nullptr;
        ar >> g;
        // Takes the group over once its read has succeeded, so that a cut later in the data still
        // frees it together with its child.
        std::unique_ptr<CGroup> owner(g);
        int i = 0;
        ar >> i;
        CStringArray back;
        back.Serialize(ar);
    };
    // The whole input has to load first; otherwise the failures below could come from something
    // other than the cut.
    ASSERT_EQ(LoadFailure(full, readAll), -1);
    // The child made above is alive at this point, so the later count is compared with this value
    // and not with 0.
    const int liveBefore = CShape::s_live;
    // Cuts at every length from 0 up to one byte short of the whole, so each tag, prefix and body
    // is broken off at each of its positions.
    for (size_t len = 0; len < full.size(); ++len) {
        SCOPED_TRACE(len);
        EXPECT_EQ(LoadFailure(Bytes(full.begin(), full.begin() + long(len)), readAll),
                  CArchiveException::endOfFile);
    }
    // Objects read halfway were freed.
    EXPECT_EQ(CShape::s_live, liveBefore);
}

TEST(Archive, OversizedCountsFailBeforeAllocating)
{
    // The long form of 0x7FFFFFFF followed by just two bytes. A reader that trusted the count
    // would ask for gigabytes; each one has to compare it with what is left and report the end of
    // the file.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02};
    struct Case {
        const char* what;
        std::function<void(CArchive&)> read;
    };
    const Case cases[] = {
        {"CDWordArray", [](CArchive& ar) { CDWordArray a; a.Serialize(ar); }},
        {"CWordArray", [](CArchive& ar) { CWordArray a; a.Serialize(ar); }},
        {"CByteArray", [](CArchive& ar) { CByteArray a; a.Serialize(ar); }},
        {"CUIntArray", [](CArchive& ar) { CUIntArray a; a.Serialize(ar); }},
        {"CStringArray", [](CArchive& ar) { CStringArray a; a.Serialize(ar); }},
        {"CObArray", [](CArchive& ar) { CObArray a; a.Serialize(ar); }},
        {"CObList", [](CArchive& ar) { CObList a; a.Serialize(ar); }},
        {"CStringList", [](CArchive& ar) { CStringList a; a.Serialize(ar); }},
        {"ReadCount with element size", [](CArchive& ar) { ar.ReadCount(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(hugeCount, c.read), CArchiveException::endOfFile);
    }
}

TEST(Archive, ScalarCollectionsStoreCountThenElements)
{
    CDWordArray dw;
    dw.Add(0x11223344);
    dw.Add(5);
    CWordArray w;
    w.Add(0xAABB);
    CByteArray by;
    by.Add(9);
    CUIntArray u;
    u.Add(0x01020304);
    const Bytes bytes = Store([&](CArchive& ar) {
        dw.Serialize(ar);
        w.Serialize(ar);
        by.Serialize(ar);
        u.Serialize(ar);
    });
    // Each collection is a 16-bit count followed by its elements at their own width, with no type
    // mark and no gap. The reader must therefore load the same collections in the same order.
    const Bytes expected = {
        0x02, 0x00, 0x44, 0x33, 0x22, 0x11, 0x05, 0x00, 0x00, 0x00, // CDWordArray
        0x01, 0x00, 0xBB, 0xAA,                                     // CWordArray
        0x01, 0x00, 0x09,                                           // CByteArray
        0x01, 0x00, 0x04, 0x03, 0x02, 0x01,                         // CUIntArray
    };
    EXPECT_EQ(bytes, expected);

    Load(bytes, [&](CArchive& ar) {
        CDWordArray dw2;
        dw2.Add(77); // loading replaces what the array held
        CWordArray w2;
        CByteArray by2;
        CUIntArray u2;
        dw2.Serialize(ar);
        w2.Serialize(ar);
        by2.Serialize(ar);
        u2.Serialize(ar);
        ASSERT_EQ(dw2.GetSize(), 2);
        EXPECT_EQ(dw2[0], 0x11223344u);
        EXPECT_EQ(dw2[1], 5u);
        EXPECT_EQ(w2[0], 0xAABB);
        EXPECT_EQ(by2[0], 9);
        EXPECT_EQ(u2[0], 0x01020304u);
    });
}

TEST(Archive, ObjectAndStringCollections)
{
    CShape a(1);
    CCircle c(2);
    CObArray arr;
    arr.Add(&a);
    arr.Add(nullptr);
    arr.Add(&c);
    arr.Add(&a);
    CObList list;
    list.AddTail(&c);
    CStringArray strings;
    strings.Add("ab");
    CStringList stringList;
    stringList.AddTail("x");
    stringList.AddTail("");

    const Bytes bytes = Store([&](CArchive& ar) {
        arr.Serialize(ar);
        list.Serialize(ar);
        strings.Serialize(ar);
        stringList.Serialize(ar);
    });
    // All four collections share the archive's index table. The second a in the array is just
    // index 2, and the list stores c as index 4 because the array has already written it. The null
    // takes a tag but no index, which is why class CCircle gets 3.
    const Bytes expected = Concat({
        {0x04, 0x00},
        {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CShape"), {0x01, 0, 0, 0}, // class 1, a 2
        {0x00, 0x00},
        {0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00}, Text("CCircle"), {0x02, 0, 0, 0}, // class 3, c 4
        {0x02, 0x00},
        {0x01, 0x00, 0x04, 0x00},             // the list refers to c
        {0x01, 0x00, 0x02, 'a', 'b'},         // CStringArray
        {0x02, 0x00, 0x01, 'x', 0x00},        // CStringList
    });
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        CObArray arr2;
        CObList list2;
        CStringArray strings2;
        CStringList stringList2;
        // Unlike the arrays, a list is not emptied by loading, so the two stored strings follow
        // this one and the count becomes 3. Code that loads into a used list has to empty it
        // first.
        stringList2.AddTail("kept"); // loading a list appends
        arr2.Serialize(ar);
        list2.Serialize(ar);
        strings2.Serialize(ar);
        stringList2.Serialize(ar);
        ASSERT_EQ(arr2.GetSize(), 4);
        EXPECT_EQ(arr2[1], nullptr);
        EXPECT_EQ(arr2[3], arr2[0]);
        EXPECT_TRUE(arr2[2]->IsKindOf(RUNTIME_CLASS(CCircle)));
        EXPECT_EQ(list2.GetHead(), arr2[2]);
        EXPECT_EQ(strings2[0], CString("ab"));
        ASSERT_EQ(stringList2.GetCount(), 3);
        EXPECT_EQ(stringList2.GetTail(), CString(""));
        // Only two objects were made: element 3 is element 0, and the list's head is element 2.
        // Deleting through each place that refers to them would free them twice.
        delete arr2[0];
        delete arr2[2];
    });
}

// Using an archive against its direction raises an exception with a cause that names the mode it
// was opened in: writeOnly for reading from a storing archive, readOnly for writing to a loading
// one.
TEST(Archive, DirectionIsEnforced)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    int cause = -1;
    try {
        int i;
        storing >> i;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::writeOnly);
    EXPECT_EQ(LoadFailure({1, 2, 3, 4}, [](CArchive& ar) { ar << 5; }), CArchiveException::readOnly);
}

TEST(Archive, BufferingKeepsTheFileWhereTheArchiveStands)
{
    // Loading: closing gives back the read-ahead, so the file can go on from there.
    BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CMemFile file(data, sizeof data);
    {
        CArchive ar(&file, CArchive::load);
        BYTE a, b, c;
        ar >> a >> b >> c;
        EXPECT_EQ(c, 3);
        // Counts from where the archive stands, 10 - 3 = 7, even though the file underneath may
        // already have been read further into the buffer.
        EXPECT_EQ(ar.GetBytesLeft(), 7u);
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 3u);

    // Storing: blocks larger and smaller than the buffer, in order.
    CMemFile out;
    std::vector<BYTE> big(5000);
    // The pattern repeats only after 256 bytes, so two neighbouring blocks of the 128-byte buffer
    // differ, and swapped or doubled blocks would show in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = BYTE(i * 7);
    {
        CArchive ar(&out, CArchive::store, 128);
        ar << BYTE(0xEE);
        ar.Write(big.data(), UINT(big.size()));
        ar << WORD(0x0102);
        // Nothing is lost when the archive is destroyed without Close.
    }
    // 1 + 5000 + 2 bytes. The destructor has to flush for this, as the final WORD was still to be
    // written out when the scope ended.
    ASSERT_EQ(out.GetLength(), 5003u);
    // Writing left the file at its end, and an archive starts reading at the file's current
    // position.
    out.SeekToBegin();
    CArchive in(&out, CArchive::load, 128);
    BYTE first;
    in >> first;
    std::vector<BYTE> back(big.size());
    EXPECT_EQ(in.Read(back.data(), UINT(back.size())), back.size());
    WORD last;
    in >> last;
    EXPECT_EQ(first, 0xEE);
    EXPECT_EQ(back, big);
    EXPECT_EQ(last, 0x0102);
    BYTE past[4];
    // Read returns how many bytes it got and gives 0 at the end, where the >> operators raise
    // endOfFile. Callers of Read have to check the count themselves.
    EXPECT_EQ(in.Read(past, sizeof past), 0u);
}

TEST(Archive, DiskFilesRoundTripAndStayBounded)
{
    QTemporaryDir dir;
    // The name is joined with a backslash, so the test also covers the file class accepting that
    // separator.
    const CString path = CString::FromUtf8(dir.path().toStdString()) + "\\form.dat";
    const CString longText('q', 10000); // longer than the archive's buffer
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << longText << int(42);
        ar.Close();
        // Done after Close, when the buffered bytes are in the file. It leaves a complete string
        // followed by three of the int's four bytes.
        f.SetLength(f.GetLength() - 1); // cut the last byte of the int away
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(back, longText);
    EXPECT_EQ(ar.GetBytesLeft(), 3u);
    int cut = 0;
    try {
        ar >> cut;
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // The exception carries the path as it was given when the file was opened, backslash
        // included, so a message can name the damaged file.
        EXPECT_EQ(e->m_strFileName, path);
        e->Delete();
    }
}

TEST(Archive, SerializeClassWritesAndChecksTheClassRecord)
{
    // Writes class records without any object. The first is the full record, and the second is
    // only the reference 0x8001, because the class already has index 1.
    const Bytes bytes = Store([](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(CShape));
        ar.SerializeClass(RUNTIME_CLASS(CShape));
    });
    EXPECT_EQ(bytes, Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CShape"), {0x01, 0x80}}));
    Load(bytes, [](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(CShape));
        EXPECT_EQ(ar.GetObjectSchema(), 1u);
        // The version is handed out once, and the next request gives UINT(-1). A reader that needs
        // it in several places has to keep it in a variable.
        EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
        ar.SerializeClass(RUNTIME_CLASS(CShape));
    });
    // The expected class is checked against the one in the bytes, so data of another class is
    // refused before any of its contents are read.
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.SerializeClass(RUNTIME_CLASS(CCircle)); }),
              CArchiveException::badClass);
}

} // namespace
