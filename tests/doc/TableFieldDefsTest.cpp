// A table's field-definition part: its place behind the form list image,
// its header, and the DAO descriptions decoded from it.
#include "doc/TableFieldDefs.h"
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

// Fifteen bytes that stand for whatever comes before the part. The tests use its size as the
// offset of the first header.
const std::string kImage = "form list image";

// A blob: the image, then the part written from the records.
Bytes BuildBlob(const std::vector<TableFieldRecord>& records, const CString& rule = CString(),
                const CString& text = CString())
{
    CMemFile file(1024);
    file.Write(kImage.data(), UINT(kImage.size()));
    WriteTableFieldDefPart(file, records, false, rule, text);
    // The length is taken before Detach, which hands the block over and leaves the file without
    // it; the block is then released with free.
    const UINT n = UINT(file.GetLength());
    BYTE* block = file.Detach();
    Bytes out(block, block + n);
    std::free(block);
    return out;
}

// The record is made through a field binding, as a conversion from real units would be. The length
// is 20 plus the number, so 1 gives 21 and 3 gives 23 and the sizes show which field is which. The
// single input entry gives the reader a list to decode.
TableFieldRecord Field(const char* name, int number, int kind, int notRequired)
{
    CUnitField binding(1, 1);
    FieldDefinition& d = binding.Definition();
    d.fieldName = CString::FromUtf8(name);
    d.fieldNumber = number;
    d.fieldKind = kind;
    d.length = 20 + number;
    d.flag2 = notRequired;
    d.textC = "0";
    binding.InputList().AddTail(CString("a"));
    return TableFieldRecordFromBinding(binding);
}

TEST(TableFieldDefs, TableBlobEndsHeaderArchiveHeader)
{
    // Written with number 3 before number 1, so reading 名称 first proves the sorting by number.
    const Bytes blob = BuildBlob({Field("价格", 3, 8, 0), Field("名称", 1, 0, 1)}, CString::FromUtf8("[价格]>0"));
    FieldDefHeader header;
    const BYTE* archive = LocateFieldDefs(blob.data(), blob.size(), &header);
    ASSERT_NE(archive, nullptr);
    const size_t length = size_t(header.ArchiveLength());
    ASSERT_GT(length, 0u);
    // The same header stands before and after the archive, so the part can be found from the end
    // of the blob without knowing how long the image is.
    ASSERT_EQ(blob.size(), kImage.size() + 2 * kFieldDefHeaderBytes + length);
    EXPECT_EQ(archive, blob.data() + kImage.size() + kFieldDefHeaderBytes);
    EXPECT_EQ(std::memcmp(blob.data() + kImage.size(), blob.data() + blob.size() - kFieldDefHeaderBytes,
                          kFieldDefHeaderBytes),
              0);
    EXPECT_EQ(header.FieldCount(), 2);
    EXPECT_EQ(header.NumbersUnique(), 1);
    EXPECT_EQ(header.NamesUnique(), 1);
    EXPECT_EQ(header.Overflowed(), 0);
    EXPECT_EQ(header.ValidationRule().ToUtf8(), "[价格]>0");
    // A header has 788 bytes, so this is its last one.
    EXPECT_EQ(header.bytes[787], 0);

    std::vector<TableFieldRecord> records;
    ASSERT_TRUE(ReadTableFieldRecords(header.FieldCount(), archive, UINT(length), &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name.ToUtf8(), "名称"); // by field number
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
        // The position counts the sorted records from 1, so 价格 gets 2 although its field number is
        // 3.
        EXPECT_EQ(infos[i].m_nOrdinalPosition, short(i + 1));
        EXPECT_EQ(infos[i].m_lCollatingOrder, 1033);
        EXPECT_EQ(infos[i].m_strDefaultValue, CString("0"));
    }
}

TEST(TableFieldDefs, TableWithoutFieldsHasTwoEmptyHeaders)
{
    const Bytes blob = BuildBlob({});
    // Two headers of 788 bytes with no archive between them.
    ASSERT_EQ(blob.size(), kImage.size() + 1576);
    FieldDefHeader header;
    LocateFieldDefs(blob.data(), blob.size(), &header);
    EXPECT_EQ(header.FieldCount(), 0);
    EXPECT_EQ(header.ArchiveLength(), 0);
    std::vector<TableFieldRecord> records;
    // A count of zero succeeds even without an archive; the null pointer is no error here.
    EXPECT_TRUE(ReadTableFieldRecords(0, nullptr, 0, &records));
    EXPECT_TRUE(DaoFieldInfosOf(records).empty());
}

TEST(TableFieldDefs, DuplicatesAreFlagged)
{
    // Longer than the 64 characters in which a duplicate name is reported, so the expected text is
    // cut to 64.
    const std::string longName(70, 'n');
    // Numbers and names are judged separately: a shared number leaves the names flag at 1, and a
    // shared name leaves the numbers flag at 1. The two equal names in the second row are not
    // neighbours, so comparing adjacent records would miss them.
    const struct {
        const char* what;
        std::vector<TableFieldRecord> records;
        int numbersUnique, namesUnique;
        std::string duplicate;
    } cases[] = {
        {"same number", {Field("a", 2, 0, 1), Field("b", 2, 0, 1)}, 0, 1, ""},
        {"same name", {Field("b", 1, 0, 1), Field("a", 2, 0, 1), Field("b", 3, 0, 1)}, 1, 0, "b"},
        {"long same name", {Field(longName.c_str(), 1, 0, 1), Field(longName.c_str(), 2, 0, 1)}, 1, 0,
         std::string(64, 'n')},
        {"default records", {DefaultTableFieldRecord(4), DefaultTableFieldRecord(5)}, 1, 1, ""},
    };
    for (const auto& c : cases) {
        const Bytes blob = BuildBlob(c.records);
        FieldDefHeader header;
        ASSERT_NE(LocateFieldDefs(blob.data(), blob.size(), &header), nullptr) << c.what;
        EXPECT_EQ(header.NumbersUnique(), c.numbersUnique) << c.what;
        EXPECT_EQ(header.NamesUnique(), c.namesUnique) << c.what;
        EXPECT_EQ(header.DuplicateName().ToUtf8(), c.duplicate) << c.what;
    }
    // A table rule longer than its field is left out.
    const Bytes blob = BuildBlob({}, CString(std::string(501, 'r').c_str()), "t");
    FieldDefHeader header;
    LocateFieldDefs(blob.data(), blob.size(), &header);
    // With 501 characters the rule is dropped as a whole, not cut, and the text beside it is kept.
    EXPECT_TRUE(header.ValidationRule().IsEmpty());
    EXPECT_EQ(header.ValidationText(), CString("t"));
}

TEST(TableFieldDefs, DamagedPartsGiveNoFields)
{
    const Bytes good = BuildBlob({Field("a", 1, 0, 1), Field("b", 2, 0, 1)});
    // The archive length stands 4 bytes into a header; this offset points to it in the closing
    // copy, while the first header stays intact.
    const size_t lastLength = good.size() - kFieldDefHeaderBytes + 4;
    // A negative length, one as large as the whole blob, and one a single byte more than the blob
    // holds besides its two headers of 1576 bytes together.
    for (int length : {-1, int(good.size()), int(good.size()) - 1576 + 1}) {
        Bytes bad = good;
        std::memcpy(bad.data() + lastLength, &length, 4);
        FieldDefHeader header;
        EXPECT_EQ(LocateFieldDefs(bad.data(), bad.size(), &header), nullptr) << length;
        // After a refusal the header reads as empty, so a caller that looks at it finds no damaged
        // length.
        EXPECT_EQ(header.ArchiveLength(), 0);
    }
    FieldDefHeader header;
    EXPECT_EQ(LocateFieldDefs(good.data(), 1000, &header), nullptr); // shorter than two headers
    EXPECT_EQ(LocateFieldDefs(nullptr, 0, &header), nullptr);

    const BYTE* archive = LocateFieldDefs(good.data(), good.size(), &header);
    ASSERT_NE(archive, nullptr);
    std::vector<TableFieldRecord> records;
    // Two records are stored, so asking for a third runs past the end of the archive and fails.
    EXPECT_FALSE(ReadTableFieldRecords(3, archive, UINT(header.ArchiveLength()), &records)); // more than stored
    EXPECT_FALSE(ReadTableFieldRecords(2, archive, UINT(header.ArchiveLength()) - 1, &records)); // cut
    // A failed read hands out no records, not even those decoded before the fault.
    EXPECT_TRUE(records.empty());
    // A huge input-list count in the first record.
    Bytes bad(archive, archive + header.ArchiveLength());
    // The sum is 64, the bytes that come before the input-list count in the record of field a. It
    // depends on the record layout and on the texts that Field() sets, so a change to either moves
    // it.
    const size_t listCount = 4 + 4 + 2 + 4 + 12 + 3 + 4 + 4 + 2 + 4 + 4 + 1 + 16;
    // A positive number close to the largest int, so a test for negative counts would not stop it;
    // the reader has to refuse it against the bytes that are there.
    const int huge = 0x7FFFFFF0;
    std::memcpy(bad.data() + listCount, &huge, 4);
    EXPECT_FALSE(ReadTableFieldRecords(2, bad.data(), UINT(bad.size()), &records));
}

} // namespace
