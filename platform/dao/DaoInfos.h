// Descriptions of tables, fields, indexes, relations, stored queries and
// parameters as the info calls fill them. Texts are GBK.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct CDaoErrorInfo {
    LONG m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    LONG m_lHelpContext = 0;
};

struct CDaoFieldInfo {
    CString m_strName;
    short m_nType = 0;
    LONG m_lSize = 0;
    LONG m_lAttributes = 0;
    short m_nScale = -1; // the places a source's decimal field keeps; -1 when not known
    // A server's text field: its length counts characters, not the bytes our
    // own text fields count.
    BOOL m_bLengthInCharacters = FALSE;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
    LONG m_lCollatingOrder = 0;
    CString m_strForeignName;
    CString m_strSourceField;
    CString m_strSourceTable;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};

// Copies what the info level in options asks for: name, type, size and
// attributes always, then the secondary parts, then the validation and default.
void CopyFieldInfo(const CDaoFieldInfo& from, CDaoFieldInfo& to, DWORD options);

struct CDaoIndexFieldInfo {
    CString m_strName;
    BOOL m_bDescending = FALSE;
};

// Owns its field array (m_pFieldInfos points into m_fields).
struct CDaoIndexInfo {
    CDaoIndexInfo() = default;
    CDaoIndexInfo(const CDaoIndexInfo& o) { *this = o; }
    CDaoIndexInfo& operator=(const CDaoIndexInfo& o);
    void SetFields(const std::vector<CDaoIndexFieldInfo>& fields);

    CString m_strName;
    CDaoIndexFieldInfo* m_pFieldInfos = nullptr;
    short m_nFields = 0;
    BOOL m_bPrimary = FALSE;
    BOOL m_bUnique = FALSE;
    BOOL m_bClustered = FALSE;
    BOOL m_bIgnoreNulls = FALSE;
    BOOL m_bRequired = FALSE;
    BOOL m_bForeign = FALSE;
    LONG m_lDistinctCount = 0;

private:
    std::vector<CDaoIndexFieldInfo> m_fields;
};

struct CDaoRelationFieldInfo {
    CString m_strName;
    CString m_strForeignName;
};

// Owns its field array (m_pFieldInfos points into m_fields).
struct CDaoRelationInfo {
    CDaoRelationInfo() = default;
    CDaoRelationInfo(const CDaoRelationInfo& o) { *this = o; }
    CDaoRelationInfo& operator=(const CDaoRelationInfo& o);
    void SetFields(const std::vector<CDaoRelationFieldInfo>& fields);

    CString m_strName;
    CString m_strTable;
    CString m_strForeignTable;
    LONG m_lAttributes = 0;
    CDaoRelationFieldInfo* m_pFieldInfos = nullptr;
    short m_nFields = 0;

private:
    std::vector<CDaoRelationFieldInfo> m_fields;
};

struct CDaoTableDefInfo {
    CString m_strName;
    BOOL m_bUpdatable = FALSE;
    LONG m_lAttributes = 0;
    COleDateTime m_dateCreated;
    COleDateTime m_dateLastUpdated;
    CString m_strSrcTableName;
    CString m_strConnect;
    CString m_strValidationRule;
    CString m_strValidationText;
    LONG m_lRecordCount = 0;
};

struct CDaoQueryDefInfo {
    CString m_strName;
    short m_nType = 0;
    COleDateTime m_dateCreated;
    COleDateTime m_dateLastUpdated;
    BOOL m_bUpdatable = FALSE;
    BOOL m_bReturnsRecords = TRUE;
    CString m_strSQL;
    CString m_strConnect;
    short m_nODBCTimeout = 60;
};

struct CDaoParameterInfo {
    CString m_strName;
    short m_nType = 0;
    COleVariant m_varValue;
};
