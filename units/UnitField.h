// The binding of a unit to a field, lookup or default: the unit's number,
// name, content type, editing options and input list, and for a unit fed by
// data the field definition behind it. The unit owns its binding; the
// binding is stored inside the unit's own data and inside undo records.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/Types.h"

class CArchive;
struct CDaoFieldInfo;

// The 44 bytes stored raw in front of every binding.
struct UnitFieldHeader {
    int number = 0;
    char name[21] = {};
    BYTE contentType = 0;
    BYTE padding[2] = {};
    int singleLine = 1;
    int editable = 1;
    int editableFixed = 0;
    int listEditable = 0;
};
static_assert(sizeof(UnitFieldHeader) == 44, "the header is stored byte for byte");

// The field definition (content type 3), with its defaults.
struct FieldDefinition {
    int sourceKind = 0;       // 0 table field, 1 view field, 2 statistics column, 3 event ...
    CString fieldName;
    CString textA;            // validation rule / event name / statistics value text
    CString textB;            // validation text / event operation / condition
    CString textC;            // default value
    int fieldKind = 0;        // own field kind: 0 text ... 8 currency ... 15 decimal
    CString format;           // input mask or display format
    WORD placeholder = 95;
    int length = 50;
    int flag1 = 0;            // list editable
    int flag2 = 1;            // table fields: not required; others: the read-only flag
    int flag3 = 0;            // table fields: part of the primary key
    int flag4 = 1;            // table fields: empty strings allowed
    int fieldNumber = 0;
    int columnContentKind = 0;
    CString tableName;
    CString textD, textE, textF;
    int flag5 = 0;            // the second read-only flag
    CString textG, textH, textI;
    CString formula;
    CString unitTip;
    int autoUser = 0;
    CString recordHintSource;
    int flag6 = 1;
    int flag7 = 1;
    CString textsJtoO[6];
    UINT markBits = 0;        // 0x10: numbered automatically
    int subStructMark = 0;
    int intP = 0;
    int stringCount = 0;
    int intQ = 0;
    int intsRtoU[4] = {};
    int listIndex = 1;
    int statisticsVariant = 0;
    CStringArray strings;
    UINT unionWord = 0;       // top four bits: 1 member, 2 head
    int columnWidth = 10;     // the distribution value
};

class CUnitField {
public:
    enum ContentType { kText = 0, kNumber = 1, kPicture = 2, kFieldDefinition = 3 };

    CUnitField(int singleLine, int definition);
    virtual ~CUnitField();
    CUnitField(const CUnitField&) = delete;
    CUnitField& operator=(const CUnitField&) = delete;

    void Reset();
    // Everything but the distribution value, which stays the unit's own.
    CUnitField* CopyDefinition(const CUnitField& other);
    void SetFromDaoField(const CDaoFieldInfo& info, const CString& table, int fieldKind, const CString& textD,
                         const CString& textF, int flag5, const CString& textG, const CString& textH,
                         const CString& textI, const CString& format, WORD placeholder, const CStringList* inputList,
                         int flag1, int flag2);

    // Archive forms; loading checks every count against what remains.
    void Serialize(CArchive& ar);
    void SerializeInputList(CArchive& ar);
    void SerializeDefinition(CArchive& ar);

    // Memory-block forms: the save forms return a block to free() (null and
    // length 0 on failure); the load forms read the block in place.
    BYTE* SaveDefinitionToBuffer(UINT* length);
    int LoadDefinitionFromBuffer(const BYTE* block, UINT length);
    BYTE* SaveInputListToBuffer(UINT* length);
    int LoadInputListFromBuffer(const BYTE* block, UINT length);
    BYTE* SaveToBuffer(UINT* length);
    int LoadFromBuffer(const BYTE* block, UINT length);
    BYTE* SaveStringArrayToBuffer(UINT* length);
    int LoadStringArrayFromBuffer(const BYTE* block, UINT length);

    UnitFieldHeader& Header() { return m_header; }
    const UnitFieldHeader& Header() const { return m_header; }
    CStringList& InputList() { return m_inputList; }
    const CStringList& InputList() const { return m_inputList; }
    void ClearInputList() { m_inputList.RemoveAll(); }

    int GetContentType() const { return m_header.contentType; }
    void SetContentType(int type) { m_header.contentType = BYTE(type); }
    int IsFieldDefinition() const { return IsDefinition(); }
    int IsDefinition() const { return m_header.contentType == kFieldDefinition; }

    void SetNumber(int number) { m_header.number = number; }
    void SetEditableFlag(int editable) { m_header.editable = editable; }
    CString GetHeaderName() const;
    void SetHeaderName(const CString& name); // cut to 20 bytes
    FieldDefinition& Definition() { return m_def; }
    const FieldDefinition& Definition() const { return m_def; }

    // A definition: its field number; otherwise the header number.
    int GetNumber() const { return IsDefinition() ? m_def.fieldNumber : m_header.number; }
    CString GetFieldName() const { return IsDefinition() ? m_def.fieldName : CString(); }
    CString GetInputMask() const { return IsDefinition() ? m_def.format : CString(); }
    CString GetRecordHintSource() const { return IsDefinition() ? m_def.recordHintSource : CString(); }
    int GetTextLength() const;
    int GetColumnWidth() const { return m_def.columnWidth; }
    void SetColumnWidth(int width) { m_def.columnWidth = width; }
    int IsEditable() const;
    int IsEditableTextOrNumberField() const;
    // The kind of the value the unit takes: -1 for bindings that take none.
    int GetValueKind() const;
    int IsTextValued() const;
    CString GetSourceText() const;
    int HasValueSource() const;
    int HasOwnValue() const;
    int IsConditionalEventField() const;
    // The definition's two read-only flags, which the columns of a combined
    // form obey.
    int IsReadOnlyFlagSet() const { return IsDefinition() && m_def.flag2 != 0; }
    int IsSecondReadOnlyFlagSet() const { return IsDefinition() && m_def.flag5 != 0; }
    int MatchesSourceRule() const;
    int HasFormula() const { return IsDefinition() && !m_def.formula.IsEmpty(); }
    CString GetFormulaText() const { return IsDefinition() ? m_def.formula : CString(); }
    int HasSubStructMark() const { return (m_def.subStructMark & 0xFFFF) != 0; }
    int IsTextFieldWithOption() const { return IsDefinition() && m_def.fieldKind == 0 && m_def.autoUser; }
    int IsDateField() const { return IsKindWithLookup(7, true); }
    int IsTextField() const { return IsKindWithLookup(0, true); }
    int IsRealField() const { return IsKindWithLookup(4, false) || IsKindWithLookup(5, false); }
    int IsCurrencyField() const { return IsKindWithLookup(8, false); }
    int IsBooleanField() const { return IsKindWithLookup(6, false); }
    int IsFormattedTextField() const { return IsOwnKind(10); }
    int IsPictureField() const { return IsOwnKind(11); }
    int IsOleField() const { return IsOwnKind(12); }
    int IsMetafileField() const { return IsOwnKind(13); }
    int IsFileField() const { return IsOwnKind(14); }
    int IsScalarField() const { return IsDefinition() && m_def.fieldKind >= 1 && m_def.fieldKind <= 8; }
    int IsChartColumn() const { return IsDefinition() && m_def.sourceKind == 2 && m_def.columnContentKind == 0x4000; }

    // Unions: role in the top four bits, digit style in bits 20 to 23, code
    // in the low 16 bits.
    int SetUnionMember(int digitStyle, int code) { return SetUnion(1, digitStyle, code); }
    int SetUnionHead(int digitStyle, int code) { return SetUnion(2, digitStyle, code); }
    int ClearUnion() { m_def.unionWord = 0; return 1; }
    int IsInUnion() const { return (m_def.unionWord & 0xF0000000u) != 0; }
    int IsUnionHead() const { return (m_def.unionWord >> 28) == 2; }
    int IsUnionMember() const { return (m_def.unionWord >> 28) == 1; }
    int IsOptionButtonUnion() const { return (m_def.unionWord & 0xFFFF) == 0xFF00; }
    CString GetUnionText() const;

private:
    int IsOwnKind(int kind) const { return IsDefinition() && m_def.fieldKind == kind; }
    // A definition of the field kind; for a lookup only with a field-like
    // column content (and a calculated one too when `calculated`).
    int IsKindWithLookup(int kind, bool calculated) const;
    int SetUnion(UINT role, int digitStyle, int code);
    CString GetStatisticsSourceText() const;

    CStringList m_inputList;
    UnitFieldHeader m_header;
    FieldDefinition m_def;
};

// The word with its low 16 bits replaced by the binding's placeholder (a
// definition) or cleared.
UINT GetMaskPlaceholder(UINT word, const CUnitField* binding);
// A new definition numbered `number`, named after it when asked; null (and
// the out-of-memory message in the batch) when memory runs out.
CUnitField* NewFieldDefinition(int number, int numberAsName);
