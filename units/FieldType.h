// The system's own field kinds: DAO's scalar types plus five kinds of
// long-binary content (formatted text, picture, OLE object, metafile, stored
// file) that the database keeps alike as long binary fields.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

enum FieldKind : int {
    kFieldText = 0,
    kFieldByte = 1,
    kFieldInteger = 2,
    kFieldLong = 3,
    kFieldSingle = 4,
    kFieldDouble = 5,
    kFieldBoolean = 6,
    kFieldDate = 7,
    kFieldCurrency = 8,
    kFieldMemo = 9,
    kFieldFormattedText = 10,
    kFieldPicture = 11,
    kFieldOle = 12,
    kFieldMetafile = 13,
    kFieldDocument = 14,
    kFieldDecimal = 15,
    kFieldBigInt = 16,
    kFieldOther = 17, // any long binary, or a DAO type without a kind of its own
};

constexpr int kFieldKindNameCount = 16;
constexpr int kNoFieldKind = 0xFFFF; // FieldKindFromDescription found nothing

// DAO types are read as their signed low 16 bits; garbage above is ignored.
int DaoTypeToFieldKind(int daoType);
// As above, but long binary gives kFieldOther and an unlisted type -1.
int DaoTypeToFieldKindStrict(int daoType);
// The DAO type a field of the kind is created with; 16 and kinds above 17
// (compared unsigned) come back unchanged.
int FieldKindToDaoType(int kind);

BOOL IsSupportedDaoType(int daoType); // 1..12, 15..23
BOOL IsNumericDaoType(int daoType);   // byte .. double, decimal
BOOL IsIndexableDaoType(int daoType); // the types offered for a new index

BOOL IsTextFieldKind(int kind);
BOOL IsNumberFieldKind(int kind);
BOOL IsNumberOrCurrencyFieldKind(int kind);
BOOL IsKeyableFieldKind(int kind);
BOOL IsPlainValueFieldKind(int kind);     // not long binary content, not 16
BOOL IsNonBinaryFieldKind(int kind);      // not long binary content
BOOL IsBinaryOrOtherFieldKind(int kind);  // long binary content or kFieldOther

int GetDefaultTextLength();

// The name and description of kinds 0..15; empty for any other kind.
CString GetFieldKindTitle(int kind);
CString GetFieldKindDescription(int kind);
// The name of the DAO type's kind. Long binary is shown as "OLE对象", the
// name the field lists use for it; an unknown type gives "文本" with the
// fallback flag, else an empty text.
CString GetFieldKindName(int daoType, BOOL fallback);
// The kind whose name equals the text (the type texts of view field lists
// are these names), kNoFieldKind when none does.
int FieldKindFromDescription(const CString& text);
