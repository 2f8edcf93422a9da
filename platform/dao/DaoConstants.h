// The numbers of the database interface the system passes around: open types,
// options, field types and attributes, relation attributes, edit modes, error
// codes. They are part of the stored designs (field types, attributes), so
// their values are fixed.
#pragma once

#include "platform/core/Types.h"

// Record-set types
constexpr int dbOpenTable = 1;
// Types and options reuse the same numbers (dbOpenDynaset and dbDenyRead are both 2), so they must
// travel in separate arguments.
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;

// Record-set and execution options
constexpr int dbDenyWrite = 1;
// Options are single bits and are joined with |: dbReadOnly | dbFailOnError is 4 + 128 = 132.
constexpr int dbDenyRead = 2;
constexpr int dbReadOnly = 4;
constexpr int dbAppendOnly = 8;
constexpr int dbInconsistent = 16;
constexpr int dbConsistent = 32;
constexpr int dbSQLPassThrough = 64;
// Decides whether CDaoDatabase::Execute raises an error caused by a row or swallows it; errors in
// the statement are raised either way.
constexpr int dbFailOnError = 128;
constexpr int dbForwardOnly = 256;
constexpr int dbSeeChanges = 512;

// Field types
constexpr short dbBoolean = 1;
// Plain numbers, not bits: dbInteger (3) equals dbBoolean | dbByte, so compare with == and never
// with &.
constexpr short dbByte = 2;
constexpr short dbInteger = 3;
constexpr short dbLong = 4;
constexpr short dbCurrency = 5;
constexpr short dbSingle = 6;
constexpr short dbDouble = 7;
// Held as a double, like dbDouble; ColumnToVariant only labels it VT_DATE instead of VT_R8.
constexpr short dbDate = 8;
constexpr short dbBinary = 9;
constexpr short dbText = 10;
constexpr short dbLongBinary = 11;
constexpr short dbMemo = 12;
constexpr short dbGUID = 15;
constexpr short dbBigInt = 16;
constexpr short dbVarBinary = 17;
constexpr short dbChar = 18;
constexpr short dbNumeric = 19;
constexpr short dbDecimal = 20;
constexpr short dbFloat = 21;
constexpr short dbTime = 22;
constexpr short dbTimeStamp = 23;

// Field attributes
constexpr LONG dbFixedField = 0x1;
constexpr LONG dbVariableField = 0x2;
constexpr LONG dbAutoIncrField = 0x10;
constexpr LONG dbUpdatableField = 0x20;
constexpr LONG dbSystemField = 0x2000;
constexpr LONG dbHyperlinkField = 0x8000;
// Same value as dbFixedField, so the bit can be read only when it is known whether the field
// belongs to an index or a table.
constexpr LONG dbDescending = 0x1; // index field order

// Table-definition attributes
constexpr LONG dbAttachExclusive = 0x10000;
constexpr LONG dbAttachSavePWD = 0x20000;
// Two bits, 0x80000000 and 0x2. A test with & succeeds when either is set, which is how
// GetTableDefInfo uses it.
constexpr LONG dbSystemObject = LONG(0x80000002u);
constexpr LONG dbAttachedTable = 0x40000000;
constexpr LONG dbAttachedODBC = 0x20000000;
constexpr LONG dbHiddenObject = 0x1;

// Relation attributes
constexpr LONG dbRelationUnique = 0x1;
// A bit that switches enforcement off: attributes of 0 describe an enforced relation.
constexpr LONG dbRelationDontEnforce = 0x2;
constexpr LONG dbRelationInherited = 0x4;
// The two cascades are independent bits; both together are 0x1100.
constexpr LONG dbRelationUpdateCascade = 0x100;
constexpr LONG dbRelationDeleteCascade = 0x1000;
constexpr LONG dbRelationLeft = 0x1000000;
constexpr LONG dbRelationRight = 0x2000000;

// Query-definition types
constexpr short dbQSelect = 0;
// Steps of 16 but not flags: dbQUpdate (48) contains the bits of dbQCrosstab (16) and dbQDelete
// (32), so test with ==.
constexpr short dbQCrosstab = 16;
constexpr short dbQDelete = 32;
constexpr short dbQUpdate = 48;
constexpr short dbQAppend = 64;
constexpr short dbQMakeTable = 80;
constexpr short dbQDDL = 96;
constexpr short dbQSQLPassThrough = 112;
constexpr short dbQSetOperation = 128;
constexpr short dbQAction = 240;

// Edit modes
constexpr short dbEditNone = 0;
constexpr short dbEditInProgress = 1;
constexpr short dbEditAdd = 2;

// Database creation
constexpr int dbEncrypt = 2;
constexpr int dbDecrypt = 4;
constexpr int dbVersion30 = 32;
// A macro, not a constant, so that another literal can be joined to it at compile time, such as a
// ";pwd=x" part.
#define dbLangGeneral ";LANGID=0x0409;CP=1252;COUNTRY=0"
// 1033 is 0x0409, the same language number as in dbLangGeneral.
constexpr LONG dbSortGeneral = 1033;

// Find directions of CDaoRecordset::Find
constexpr LONG AFX_DAO_NEXT = 1;
constexpr LONG AFX_DAO_PREV = -1;
// First and last sit at the two ends of the 32-bit range, well away from the steps 1 and -1.
constexpr LONG AFX_DAO_FIRST = LONG(0x80000000);
constexpr LONG AFX_DAO_LAST = 0x7FFFFFFF;

// Levels of information the info calls fill
constexpr DWORD AFX_DAO_PRIMARY_INFO = 0x1;
constexpr DWORD AFX_DAO_SECONDARY_INFO = 0x2;
// Both bits. The info calls test only the secondary one, so AFX_DAO_SECONDARY_INFO alone fills
// just as much.
constexpr DWORD AFX_DAO_ALL_INFO = 0x3;

// Error codes raised by the layer (CDaoErrorInfo::m_lErrorCode)
namespace daoerr {
// Each code here has its text in the table of DaoException.cpp; a code added without one is
// reported with the general message.
constexpr LONG TypeMismatch = 13;
constexpr LONG TableLocked = 3008;
constexpr LONG NotUpdatable = 3027; // read-only
constexpr LONG NoCurrentRecord = 3021;
constexpr LONG UpdateWithoutEdit = 3020;
// One of the codes Execute counts as a row's fault. A new code of that sort must be added to its
// list too, or it is raised even without dbFailOnError.
constexpr LONG DuplicateKey = 3022;
constexpr LONG FileNotFound = 3024;
constexpr LONG DiskFull = 3026;
constexpr LONG DiskError = 3043;
constexpr LONG BadPassword = 3031;
constexpr LONG NoTransaction = 3034;
constexpr LONG InvalidPath = 3044;
constexpr LONG FileInUse = 3045;
constexpr LONG NullInIndex = 3058;
constexpr LONG TooFewParameters = 3061;
constexpr LONG ExpressionSyntax = 3075;
constexpr LONG NoSuchTable = 3078;
constexpr LONG NoReadPermission = 3112; // a table the user may not read
constexpr LONG UndefinedFunction = 3085;
constexpr LONG TextAfterEnd = 3142;
constexpr LONG OdbcFailed = 3146;
constexpr LONG BadBookmark = 3159;
constexpr LONG FieldTooSmall = 3163;
constexpr LONG FieldNotUpdatable = 3164;
constexpr LONG RecordDeleted = 3167;
constexpr LONG IsamNotFound = 3170;
constexpr LONG ParentHasChildren = 3200;
constexpr LONG ChildNeedsParent = 3201;
constexpr LONG ObjectExists = 3204;
constexpr LONG InvalidOperation = 3219;
constexpr LONG NotSupportedForType = 3251;
// Raised by the info calls both for an index out of range and for an unknown query or relation
// name.
constexpr LONG ItemNotFound = 3265;
constexpr LONG NullInRequired = 3314;
constexpr LONG ZeroLength = 3315;
constexpr LONG ValidationText = 3316;
constexpr LONG ValidationRule = 3317;
constexpr LONG UnrecognizedFormat = 3343;
constexpr LONG NumericOverflow = 3349;
constexpr LONG OpenedExclusively = 3356;
// What CDaoDatabase::Live raises when no connection is open.
constexpr LONG ObjectClosed = 3420;
constexpr LONG NeedExclusive = 3621;
} // namespace daoerr
