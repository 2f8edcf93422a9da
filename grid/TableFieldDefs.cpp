// Writing, finding and reading a table's field-definition part.
#include "grid/TableFieldDefs.h"

#include "platform/core/Archive.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/WordArray.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <cstring>
#include <new>

namespace {

// A 32-bit count of texts, refused when negative or when fewer bytes remain
// than that many texts need (one length byte each).
void SerializeTexts(CArchive& ar, std::vector<CString>& texts)
{
    if (ar.IsStoring()) {
        ar << int(texts.size());
        for (const CString& t : texts)
            ar << t;
        return;
    }
    int count = 0;
    ar >> count;
    if (count < 0 || ar.GetBytesLeft() < ULONGLONG(count))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The strings are created only after the count has passed the test, so a damaged count cannot
    // make the vector larger than the bytes left in the archive.
    texts.assign(size_t(count), CString());
    for (CString& t : texts)
        ar >> t;
}

constexpr int kCollatingGeneral = 1033;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
// These must stay equal to the offset and size that FieldDefHeader::DuplicateName() reads.
constexpr UINT kDuplicateNameOffset = 20, kDuplicateNameBytes = 65;

CStringList* NewStringList(const std::vector<CString>& texts)
{
    auto* list = new CStringList(10);
    for (const CString& t : texts)
        list->AddTail(t);
    return list;
}

// Appends one field to whichever outputs were given. The three key outputs grow only for
// primary-key fields, so their indexes match each other but not those of the per-field outputs:
// with fields A, B and C and only C a key, C is entry 0 of keyNames and entry 2 of kinds.
void AppendOutputs(const TableFieldRecord& r, const CDaoFieldInfo& info, const FieldDefOutputs& out)
{
    if (out.kinds)
        out.kinds->Add(WORD(r.fieldKind));
    if (out.primaryKeys)
        out.primaryKeys->Add(WORD(r.primaryKey));
    if (r.primaryKey) {
        if (out.keyNames)
            out.keyNames->Add(r.name);
        if (out.keyTypes)
            out.keyTypes->Add(WORD(info.m_nType));
        if (out.keySizes)
            out.keySizes->Add(DWORD(r.length));
    }
    if (out.texts)
        for (const CString* t : {&r.textG, &r.textH, &r.textI})
            out.texts->Add(*t);
    if (out.formats)
        out.formats->Add(r.format);
    if (out.placeholders)
        out.placeholders->Add(r.placeholder);
    if (out.autoUsers)
        out.autoUsers->Add(WORD(r.autoUser));
    if (out.listEditable)
        out.listEditable->Add(WORD(r.listEditable));
    if (out.valueLists) {
        // An option button's values stand in for its input list.
        const std::vector<CString>& values = r.optionTexts.empty() ? r.inputList : r.optionTexts;
        // A field without values still adds a null entry, which keeps the list's index equal to
        // the field's index.
        out.valueLists->Add(values.empty() ? nullptr : NewStringList(values));
    }
}

} // namespace

// The order of these calls is the stored layout, for loading as well as storing. The record
// carries no tags or version of its own, so moving, adding or dropping a value makes existing
// parts unreadable.
void TableFieldRecord::Serialize(CArchive& ar)
{
    SerializeValue(ar, fieldKind);
    SerializeValue(ar, length);
    SerializeValue(ar, name);
    SerializeValue(ar, markBits);
    for (int* v : {&primaryKey, &notRequired, &emptyText})
        SerializeValue(ar, *v);
    for (CString* t : {&validationRule, &validationText, &defaultValue})
        SerializeValue(ar, *t);
    SerializeValue(ar, fieldNumber);
    for (CString* t : {&textG, &textH, &textI, &format})
        SerializeValue(ar, *t);
    if (ar.IsStoring())
        ar << placeholder;
    else
        ar >> placeholder;
    SerializeValue(ar, unionWord);
    SerializeValue(ar, distribution);
    SerializeValue(ar, recordHintSource);
    for (int* v : {&autoUser, &flag7, &flag6, &listEditable})
        SerializeValue(ar, *v);
    SerializeTexts(ar, inputList);
    SerializeTexts(ar, optionTexts);
}

// Several members change name on the way: flag3 becomes primaryKey, flag2 notRequired, flag4
// emptyText, flag1 listEditable and columnWidth distribution. SetBindingFromTableField must mirror
// each pair. The option texts stay empty here.
TableFieldRecord TableFieldRecordFromBinding(const CUnitField& binding)
{
    const FieldDefinition& d = binding.Definition();
    TableFieldRecord r;
    r.fieldKind = d.fieldKind;
    r.length = d.length;
    r.name = d.fieldName;
    r.markBits = d.markBits;
    r.primaryKey = d.flag3;
    r.notRequired = d.flag2;
    r.emptyText = d.flag4;
    r.validationRule = d.textA;
    r.validationText = d.textB;
    r.defaultValue = d.textC;
    r.fieldNumber = d.fieldNumber;
    r.textG = d.textG;
    r.textH = d.textH;
    r.textI = d.textI;
    r.format = d.format;
    r.placeholder = d.placeholder;
    r.unionWord = d.unionWord;
    r.distribution = d.columnWidth;
    r.recordHintSource = d.recordHintSource;
    r.autoUser = d.autoUser;
    r.flag7 = d.flag7;
    r.flag6 = d.flag6;
    r.listEditable = d.flag1;
    for (POSITION pos = binding.InputList().GetHeadPosition(); pos;)
        r.inputList.push_back(binding.InputList().GetNext(pos));
    return r;
}

// The table name comes from the caller because the record does not hold it. The record's option
// texts are not carried over.
void SetBindingFromTableField(CUnitField& binding, const TableFieldRecord& field, const CString& table)
{
    binding.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = binding.Definition();
    d.sourceKind = 0;
    d.tableName = table;
    d.fieldKind = field.fieldKind;
    d.length = field.length;
    d.fieldName = field.name;
    d.markBits = field.markBits;
    d.flag3 = field.primaryKey;
    d.flag2 = field.notRequired;
    d.flag4 = field.emptyText;
    d.textA = field.validationRule;
    d.textB = field.validationText;
    d.textC = field.defaultValue;
    d.fieldNumber = field.fieldNumber;
    d.textG = field.textG;
    d.textH = field.textH;
    d.textI = field.textI;
    d.format = field.format;
    d.placeholder = field.placeholder;
    d.unionWord = field.unionWord;
    d.columnWidth = field.distribution;
    d.recordHintSource = field.recordHintSource;
    d.autoUser = field.autoUser;
    d.flag7 = field.flag7;
    d.flag6 = field.flag6;
    d.flag1 = field.listEditable;
    // Clearing first makes the record's entries replace the binding's earlier list instead of
    // being added to it.
    binding.ClearInputList();
    for (const CString& entry : field.inputList)
        binding.InputList().AddTail(entry);
}

// Everything but the name and number keeps the record's defaults, so unit 7 becomes a field named
// "7" with number 7 and length 50.
TableFieldRecord DefaultTableFieldRecord(int unitIndex)
{
    TableFieldRecord r;
    r.name.Format("%d", unitIndex);
    r.fieldNumber = unitIndex;
    return r;
}

// The copy avoids reading an int through a byte pointer, which need not be aligned. The value is
// in the machine's own byte order, as SetIntAt writes it.
int FieldDefHeader::IntAt(UINT offset) const
{
    int v = 0;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

void FieldDefHeader::SetIntAt(UINT offset, int value) { std::memcpy(bytes + offset, &value, 4); }

// The search stops at size - 1, so text lacking a terminator cannot run into the next header
// field: the 65-byte duplicate name yields at most 64 bytes.
CString FieldDefHeader::TextAt(UINT offset, UINT size) const
{
    const char* p = reinterpret_cast<const char*>(bytes + offset);
    return CString(p, int(strnlen(p, size - 1)));
}

// Zeroing the whole field first removes the rest of a longer earlier text and supplies the
// terminator. A 201-byte field takes a text of 200 bytes; one of 201 bytes leaves it empty.
void FieldDefHeader::SetTextAt(UINT offset, UINT size, const CString& text)
{
    std::memset(bytes + offset, 0, size);
    if (UINT(text.GetLength()) < size)
        std::memcpy(bytes + offset, text.GetString(), size_t(text.GetLength()));
}

// Walks the name by whole characters and remembers the last end that fits. After 63 single-byte
// characters a double-byte one would reach 65, past the limit of 64, so the cut falls at 63. A
// lead byte at the very end of the name counts as one byte.
void FieldDefHeader::SetDuplicateName(const CString& name)
{
    const int limit = int(kDuplicateNameBytes) - 1;
    int end = 0;
    for (int i = 0; i < name.GetLength();) {
        const int step = IsDBCSLeadByte(BYTE(name[i])) && i + 1 < name.GetLength() ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
        end = i;
    }
    SetTextAt(kDuplicateNameOffset, kDuplicateNameBytes, name.Left(end));
}

// The second header lets LocateFieldDefs find the part from the end of the blob without knowing
// where the form list image stops. The caller must already have put the archive's length at offset
// 4; it is not set here.
void AppendFieldDefPart(CFile& file, const FieldDefHeader& header, const std::vector<BYTE>& archive)
{
    file.Write(header.bytes, kFieldDefHeaderBytes);
    if (!archive.empty())
        file.Write(archive.data(), UINT(archive.size()));
    file.Write(header.bytes, kFieldDefHeaderBytes);
}

const BYTE* LocateFieldDefs(const BYTE* blob, size_t size, FieldDefHeader* header)
{
    *header = FieldDefHeader();
    if (!blob || size < 2 * kFieldDefHeaderBytes)
        return nullptr;
    int length = 0;
    // This is offset 4 of the closing header. In a 2000-byte blob with a 100-byte archive that
    // header starts at 1212 and the length is read at 1216; the part then starts at 2000 - 100 -
    // 1576 = 324 and its archive at 1112.
    std::memcpy(&length, blob + size - (kFieldDefHeaderBytes - 4), 4);
    // A length that does not fit the blob is a damaged part: no fields.
    if (length < 0 || size_t(length) > size - 2 * kFieldDefHeaderBytes)
        return nullptr;
    const BYTE* part = blob + size - size_t(length) - 2 * kFieldDefHeaderBytes;
    std::memcpy(header->bytes, part, kFieldDefHeaderBytes);
    // The other values come from the opening header, but the length is the one just checked
    // against the blob, so ArchiveLength() agrees with the returned pointer even if the two
    // headers differ.
    header->SetIntAt(4, length);
    return part + kFieldDefHeaderBytes;
}

// A count of 0 succeeds even with null bytes. A failure part way empties the list, so a caller
// does not see the records read before the damage. Only CException is caught; std::bad_alloc
// passes through to the caller.
BOOL ReadTableFieldRecords(int count, const BYTE* bytes, UINT length, std::vector<TableFieldRecord>* records)
{
    records->clear();
    if (count < 0 || (count > 0 && !bytes))
        return FALSE;
    try {
        // The memory file works on the caller's bytes, and the cast is acceptable because the
        // archive only loads from it.
        CMemFile file(const_cast<BYTE*>(bytes), length, 0);
        CArchive ar(&file, CArchive::load, 4096);
        for (int i = 0; i < count; ++i) {
            ar.EnsureBytesLeft(4); // every record takes far more than this
            TableFieldRecord r;
            r.Serialize(ar);
            records->push_back(std::move(r));
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        records->clear();
        return FALSE;
    }
}

std::vector<CDaoFieldInfo> DaoFieldInfosOf(const std::vector<TableFieldRecord>& records)
{
    std::vector<CDaoFieldInfo> infos(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const TableFieldRecord& r = records[i];
        CDaoFieldInfo& info = infos[i];
        info.m_strName = r.name;
        info.m_nType = short(FieldKindToDaoType(r.fieldKind));
        info.m_lSize = r.length;
        info.m_lAttributes = LONG(r.markBits);
        // Positions follow the order of the records, starting at 1; the stored fieldNumber plays
        // no part.
        info.m_nOrdinalPosition = short(i + 1);
        // The record keeps the opposite sense: notRequired 0 gives a required field.
        info.m_bRequired = r.notRequired == 0;
        info.m_bAllowZeroLength = r.emptyText != 0;
        info.m_lCollatingOrder = kCollatingGeneral;
        info.m_strValidationRule = r.validationRule;
        info.m_strValidationText = r.validationText;
        info.m_strDefaultValue = r.defaultValue;
    }
    return infos;
}

BOOL DecodeFieldDefs(int count, const BYTE* bytes, UINT length, std::vector<CDaoFieldInfo>* infos,
                     const FieldDefOutputs& out)
{
    infos->clear();
    try {
        std::vector<TableFieldRecord> records;
        if (!ReadTableFieldRecords(count, bytes, length, &records))
            return FALSE;
        *infos = DaoFieldInfosOf(records);
        // Outputs are touched only after all records have been read and converted, which is why
        // damaged bytes append nothing.
        for (size_t i = 0; i < records.size(); ++i)
            AppendOutputs(records[i], (*infos)[i], out);
        return TRUE;
    } catch (const std::bad_alloc&) {
        infos->clear();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
        return FALSE;
    }
}
