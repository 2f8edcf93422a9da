// A table's field-definition part: its place behind the form list image,
// its header, and the DAO descriptions decoded from it.
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// These 15 bytes only have to lie in front of the part; the tests use their length to work out
// where the first header begins.
const std::string kImage = "form list image";

// Takes the records by value because Serialize() is called on each of them. The number of records
// is not written, so a reader has to get it from the header.
Bytes ArchiveOf(std::vector<TableFieldRecord> records)
{
    CMemFile file(1024);
    CArchive ar(&file, CArchive::store);
    for (TableFieldRecord& r : records)
        r.Serialize(ar);
    // Closing flushes what the archive still buffers; the bytes are taken from the file only
    // afterwards.
    ar.Close();
    return TakeBytes(file);
}

// A blob: the image, then the part of the records in the given order.
Bytes BuildBlob(const std::vector<TableFieldRecord>& records, const CString& rule = CString(),
                const CString& text = CString())
{
    const Bytes archive = ArchiveOf(records);
    // Offsets in the header: field count at 0, archive length at 4, duplicate name at 20 (65
    // bytes), rule at 85 (501 bytes), text at 586 (201 bytes). The text ends at 786, which leaves
    // byte 787 as the last of 788.
    FieldDefHeader header;
    header.SetIntAt(0, int(records.size()));
    header.SetIntAt(4, int(archive.size()));
    header.SetTextAt(85, 501, rule);
    header.SetTextAt(586, 201, text);
    CMemFile file(1024);
    file.Write(kImage.data(), UINT(kImage.size()));
    AppendFieldDefPart(file, header, archive);
    return TakeBytes(file);
}

TableFieldRecord Field(const char* name, int number, int kind, int notRequired)
{
    CUnitField binding(1, 1);
    FieldDefinition& d = binding.Definition();
    d.fieldName = CString::FromUtf8(name);
    d.fieldNumber = number;
    d.fieldKind = kind;
    // Ties the size to the field number, so fields 1 and 3 get 21 and 23 and a mix-up between
    // records is noticed.
    d.length = 20 + number;
    // The flag has the opposite sense to the DAO one: 0 here comes out as required.
    d.flag2 = notRequired;
    d.textC = "0";
    binding.InputList().AddTail(CString("a"));
    return TableFieldRecordFromBinding(binding);
}

TEST(TableFieldDefs, TableBlobEndsHeaderArchiveHeader)
{
    const Bytes blob = BuildBlob({Field("名称", 1, 0, 1), Field("价格", 3, 8, 0)}, CString::FromUtf8("[价格]>0"));
    FieldDefHeader header;
    const BYTE* archive = LocateFieldDefs(blob.data(), blob.size(), &header);
    ASSERT_NE(archive, nullptr);
    const size_t length = size_t(header.ArchiveLength());
    ASSERT_GT(length, 0u);
    ASSERT_EQ(blob.size(), kImage.size() + 2 * kFieldDefHeaderBytes + length);
    // The pointer leads into the blob itself, so the blob must outlive every use of it.
    EXPECT_EQ(archive, blob.data() + kImage.size() + kFieldDefHeaderBytes);
    // The header in front of the archive and the one at the end of the blob must be identical byte
    // for byte.
    EXPECT_EQ(std::memcmp(blob.data() + kImage.size(), blob.data() + blob.size() - kFieldDefHeaderBytes,
                          kFieldDefHeaderBytes),
              0);
    EXPECT_EQ(header.FieldCount(), 2);
    EXPECT_EQ(header.ValidationRule().ToUtf8(), "[价格]>0");
    EXPECT_EQ(header.bytes[787], 0);

    std::vector<TableFieldRecord> records;
    ASSERT_TRUE(ReadTableFieldRecords(header.FieldCount(), archive, UINT(length), &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name.ToUtf8(), "名称");
    EXPECT_EQ(records[1].inputList.size(), 1u);

    const std::vector<CDaoFieldInfo> infos = DaoFieldInfosOf(records);
    const struct {
        const char* name;
        int daoType;
        LONG size;
        BOOL required;
    } expected[] = {
        {"名称", FieldKindToDaoType(0), 21, FALSE},
        {"价格", FieldKindToDaoType(8), 23, TRUE}, // not-required 0: must be filled
    };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(infos[i].m_strName.ToUtf8(), expected[i].name);
        EXPECT_EQ(infos[i].m_nType, expected[i].daoType);
        EXPECT_EQ(infos[i].m_lSize, expected[i].size);
        EXPECT_EQ(infos[i].m_bRequired, expected[i].required) << i;
        // Ordinals count positions from 1 and ignore the stored field numbers: the second field
        // has number 3 but ordinal 2.
        EXPECT_EQ(infos[i].m_nOrdinalPosition, short(i + 1));
        EXPECT_EQ(infos[i].m_lCollatingOrder, 1033);
        EXPECT_EQ(infos[i].m_strDefaultValue, CString("0"));
    }
}

TEST(TableFieldDefs, TableWithoutFieldsHasTwoEmptyHeaders)
{
    const Bytes blob = BuildBlob({});
    // 1576 is two headers of 788 bytes with no archive between them.
    ASSERT_EQ(blob.size(), kImage.size() + 1576);
    FieldDefHeader header;
    LocateFieldDefs(blob.data(), blob.size(), &header);
    EXPECT_EQ(header.FieldCount(), 0);
    EXPECT_EQ(header.ArchiveLength(), 0);
    std::vector<TableFieldRecord> records;
    // With a count of 0 nothing is read, so a null archive is accepted.
    EXPECT_TRUE(ReadTableFieldRecords(0, nullptr, 0, &records));
    EXPECT_TRUE(DaoFieldInfosOf(records).empty());
}

TEST(TableFieldDefs, HeaderTextsAreCutOrLeftOut)
{
    const CString chinese = CString::FromUtf8("名");
    const CString n63(std::string(63, 'n').c_str());
    CString chinese33;
    for (int i = 0; i < 33; ++i)
        chinese33 += chinese;
    // The name field holds 64 bytes and a terminator. The Chinese character takes two bytes, so 33
    // of them make 66 and are cut to 32 characters. After 63 letters one more would end at byte
    // 65; it is dropped whole instead of being split.
    const struct {
        const char* what;
        CString name;
        CString stored;
    } cases[] = {
        {"short", "ab", "ab"},
        {"64 bytes", CString(std::string(64, 'n').c_str()), CString(std::string(64, 'n').c_str())},
        {"70 bytes", CString(std::string(70, 'n').c_str()), CString(std::string(64, 'n').c_str())},
        {"33 Chinese characters", chinese33, chinese33.Left(64)},
        {"character across the end", n63 + chinese, n63},
    };
    for (const auto& c : cases) {
        FieldDefHeader header;
        // Filled with 'x' so that a terminator found below must have been written by
        // SetDuplicateName(), not left over from an empty header.
        std::memset(header.bytes + 20, 'x', 65);
        header.SetDuplicateName(c.name);
        EXPECT_EQ(header.DuplicateName(), c.stored) << c.what;
        EXPECT_EQ(header.bytes[20 + c.stored.GetLength()], 0) << c.what;
        EXPECT_EQ(header.bytes[85], 0) << c.what; // the validation rule stays untouched
    }
    // A table rule longer than its field is left out.
    const Bytes blob = BuildBlob({}, CString(std::string(501, 'r').c_str()), "t");
    FieldDefHeader header;
    // A rule of 501 characters has no room for its terminator in 501 bytes. Unlike a long name it
    // is not shortened but dropped, and the text after it is still stored.
    LocateFieldDefs(blob.data(), blob.size(), &header);
    EXPECT_TRUE(header.ValidationRule().IsEmpty());
    EXPECT_EQ(header.ValidationText(), CString("t"));
}

TEST(TableFieldDefs, DamagedPartsGiveNoFields)
{
    const Bytes good = BuildBlob({Field("a", 1, 0, 1), Field("b", 2, 0, 1)});
    // The archive length sits 4 bytes into the closing header.
    const size_t lastLength = good.size() - kFieldDefHeaderBytes + 4;
    // A negative length, one as long as the whole blob, and one a single byte too long: with that
    // last one the first header would have to start one byte before the blob.
    for (int length : {-1, int(good.size()), int(good.size()) - 1576 + 1}) {
        Bytes bad = good;
        std::memcpy(bad.data() + lastLength, &length, 4);
        FieldDefHeader header;
        EXPECT_EQ(LocateFieldDefs(bad.data(), bad.size(), &header), nullptr) << length;
        // A failed search also leaves the header reading as empty.
        EXPECT_EQ(header.ArchiveLength(), 0);
    }
    FieldDefHeader header;
    EXPECT_EQ(LocateFieldDefs(good.data(), 1000, &header), nullptr); // shorter than two headers
    EXPECT_EQ(LocateFieldDefs(nullptr, 0, &header), nullptr);

    const BYTE* archive = LocateFieldDefs(good.data(), good.size(), &header);
    ASSERT_NE(archive, nullptr);
    std::vector<TableFieldRecord> records;
    EXPECT_FALSE(ReadTableFieldRecords(3, archive, UINT(header.ArchiveLength()), &records)); // more than stored
    EXPECT_FALSE(ReadTableFieldRecords(2, archive, UINT(header.ArchiveLength()) - 1, &records)); // cut
    // Neither failed read leaves records behind, not even those decoded before the data ran out.
    EXPECT_TRUE(records.empty());
    // A huge input-list count in the first record.
    Bytes bad(archive, archive + header.ArchiveLength());
    // The terms add up to 64, the offset of the count within the first record. They follow the
    // layout Serialize() writes for this record, so a change there has to be repeated here.
    const size_t listCount = 4 + 4 + 2 + 4 + 12 + 3 + 4 + 4 + 2 + 4 + 4 + 1 + 16;
    // Positive, so a test for negative counts alone would let it through; the few bytes that
    // follow cannot hold that many entries.
    const int huge = 0x7FFFFFF0;
    std::memcpy(bad.data() + listCount, &huge, 4);
    EXPECT_FALSE(ReadTableFieldRecords(2, bad.data(), UINT(bad.size()), &records));
}

} // namespace
