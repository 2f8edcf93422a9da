// The field-definition part that follows a table's form list image in its
// item blob: a 788-byte header, the archive of the field records, and the
// header again. The rest of the system reads a table's fields from it
// without loading the forms.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

class CArchive;
class CDWordArray;
class CFile;
class CPtrArray;
class CStringArray;
class CUnitField;
class CWordArray;

// One field as the part stores it.
struct TableFieldRecord {
    int fieldKind = 0;
    int length = 50;
    CString name;
    UINT markBits = 0;        // 0x10: numbered automatically
    int primaryKey = 0;
    int notRequired = 1;      // 0: the field must be filled
    int emptyText = 1;        // an empty string is allowed
    CString validationRule;
    CString validationText;
    CString defaultValue;
    int fieldNumber = 0;
    CString textG, textH, textI;
    CString format;
    WORD placeholder = 95;
    UINT unionWord = 0;
    int distribution = 10;
    CString recordHintSource;
    int autoUser = 0;
    int flag7 = 0;
    int flag6 = 0;
    int listEditable = 0;
    std::vector<CString> inputList;
    std::vector<CString> optionTexts;

    void Serialize(CArchive& ar);
};

// The record of a unit whose binding defines a field; its order key is the
// field number.
TableFieldRecord TableFieldRecordFromBinding(const CUnitField& binding);
// The other way: the binding becomes the definition of the table's field,
// with its input list.
void SetBindingFromTableField(CUnitField& binding, const TableFieldRecord& field, const CString& table);
// The record of an empty unit without binding, named and numbered by the
// unit's index in its form.
TableFieldRecord DefaultTableFieldRecord(int unitIndex);

constexpr UINT kFieldDefHeaderBytes = 788;

struct FieldDefHeader {
    BYTE bytes[kFieldDefHeaderBytes] = {};

    int FieldCount() const { return IntAt(0); }
    int ArchiveLength() const { return IntAt(4); }
    int NumbersUnique() const { return IntAt(8); }
    int NamesUnique() const { return IntAt(12); }
    int Overflowed() const { return IntAt(16); }
    CString DuplicateName() const { return TextAt(20, 65); }
    CString ValidationRule() const { return TextAt(85, 501); }
    CString ValidationText() const { return TextAt(586, 201); }

    int IntAt(UINT offset) const;
    void SetIntAt(UINT offset, int value);
    CString TextAt(UINT offset, UINT size) const;
    // Copies the text when it fits with its terminator; else leaves zeros.
    void SetTextAt(UINT offset, UINT size, const CString& text);
    // A longer name is cut to 64 bytes without splitting a character.
    void SetDuplicateName(const CString& name);
};

// Appends the part to the file: the header, the archive bytes and the header
// again.
void AppendFieldDefPart(CFile& file, const FieldDefHeader& header, const std::vector<BYTE>& archive);

// The start of the archive of a blob's part with its header copied out, or
// null (header length 0) when the blob has no sound part.
const BYTE* LocateFieldDefs(const BYTE* blob, size_t size, FieldDefHeader* header);

// Reads `count` records from the archive bytes; FALSE on damaged bytes.
BOOL ReadTableFieldRecords(int count, const BYTE* bytes, UINT length, std::vector<TableFieldRecord>* records);

// The DAO field descriptions of the records, in order.
std::vector<CDaoFieldInfo> DaoFieldInfosOf(const std::vector<TableFieldRecord>& records);

// Where DecodeFieldDefs appends what the records hold; each may be null.
struct FieldDefOutputs {
    CWordArray* kinds = nullptr;
    CWordArray* primaryKeys = nullptr;
    // Name, DAO type and length of the primary-key fields.
    CStringArray* keyNames = nullptr;
    CWordArray* keyTypes = nullptr;
    CDWordArray* keySizes = nullptr;
    CStringArray* texts = nullptr; // texts G, H and I of every field in turn
    CStringArray* formats = nullptr;
    CWordArray* placeholders = nullptr;
    CWordArray* autoUsers = nullptr;
    CWordArray* listEditable = nullptr;
    // Per field a new CStringList the caller deletes (the option texts when
    // the field has any, else its input list), or null for neither.
    CPtrArray* valueLists = nullptr;
};

// Reads `count` records into their DAO field descriptions and appends to the
// given outputs. FALSE, with nothing appended, on damaged bytes.
BOOL DecodeFieldDefs(int count, const BYTE* bytes, UINT length, std::vector<CDaoFieldInfo>* infos,
                     const FieldDefOutputs& out = FieldDefOutputs());
