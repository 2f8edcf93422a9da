// The binding of a unit to a field, lookup or default. So far what the unit's
// drawing and caret need (the content type) and what decides a unit's kind:
// the header number and editable flag, and the definition members that the
// kind decision and the form's numbering read. Storage comes with the
// binding's own files.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The members of a database-field definition (content type 3) that decide a
// unit's kind.
struct FieldDefinition {
    int sourceKind = 0;       // 0 table field, 1 view field, 2 lookup, 3 event ...
    CString fieldName;
    int fieldKind = 0;        // own field kind: 0 text ... 8 currency ... 15 decimal
    int length = 50;
    CString format;           // input mask or display format
    WORD placeholder = 0;
    int fieldNumber = 0;
    int readOnly = 0;         // the column takes no input in mode 1
    int readOnly2 = 0;        // the second read-only flag (mode 3)
    int flag2 = 1;            // event sources: the condition flag
    int columnContentKind = 0;
    CString tableName;
    CString textA;
    CString textB;
    int flag5 = 0;
    CString formula;
    int statisticsVariant = 0;
    UINT unionWord = 0;       // top four bits: 1 member, 2 head
    int columnWidth = 10;     // the distribution value
};

class CUnitField {
public:
    enum ContentType { kText = 0, kNumber = 1, kPicture = 2, kFieldDefinition = 3 };

    CUnitField(int singleLine, int definition)
        : m_singleLine(singleLine), m_contentType(definition ? kFieldDefinition : kText) {}
    virtual ~CUnitField() = default;
    CUnitField(const CUnitField&) = delete;
    CUnitField& operator=(const CUnitField&) = delete;

    int GetContentType() const { return m_contentType; }
    void SetContentType(int type) { m_contentType = type; }
    int IsFieldDefinition() const { return IsDefinition(); }
    int IsDefinition() const { return m_contentType == kFieldDefinition; }

    void SetNumber(int number) { m_number = number; }
    void SetEditableFlag(int editable) { m_editable = editable; }
    FieldDefinition& Definition() { return m_def; }
    const FieldDefinition& Definition() const { return m_def; }

    // A definition: its field number; otherwise the header number.
    int GetNumber() const { return IsDefinition() ? m_def.fieldNumber : m_number; }
    CString GetInputMask() const { return IsDefinition() ? m_def.format : CString(); }
    int GetTextLength() const;
    int GetColumnWidth() const { return m_def.columnWidth; }
    void SetColumnWidth(int width) { m_def.columnWidth = width; }
    int IsEditable() const;
    // The kind of the value the unit takes: -1 for bindings that take none.
    int GetValueKind() const;
    CString GetSourceText() const;
    int HasValueSource() const;
    int HasOwnValue() const;
    int IsConditionalEventField() const;
    int HasFormula() const { return IsDefinition() && !m_def.formula.IsEmpty(); }
    int IsInUnion() const { return (m_def.unionWord & 0xF0000000u) != 0; }
    int IsUnionHead() const { return (m_def.unionWord >> 28) == 2; }
    int IsUnionMember() const { return (m_def.unionWord >> 28) == 1; }
    int IsDateField() const { return IsKindWithLookup(7, true); }
    int IsTextField() const { return IsKindWithLookup(0, true); }
    int IsRealField() const { return IsKindWithLookup(4, false) || IsKindWithLookup(5, false); }
    int IsCurrencyField() const { return IsKindWithLookup(8, false); }
    int IsBooleanField() const { return IsKindWithLookup(6, false); }
    int IsScalarField() const { return IsDefinition() && m_def.fieldKind >= 1 && m_def.fieldKind <= 8; }
    int IsChartColumn() const { return IsDefinition() && m_def.sourceKind == 2 && m_def.columnContentKind == 0x4000; }

private:
    // A definition of the field kind; for a lookup only with a field-like
    // column content (and a calculated one too when `calculated`).
    int IsKindWithLookup(int kind, bool calculated) const;

    int m_number = 0;
    int m_singleLine;
    int m_contentType;
    int m_editable = 1;
    FieldDefinition m_def;
};
