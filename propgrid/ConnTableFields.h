// The fields of the shown table as the project's external connection reads
// them, with the item and connect string they were read for, so that the
// field-name row asks the connection only when either changes.
#pragma once

#include "db/ODBCPreConnect.h"
#include "platform/core/String.h"

struct ConnTableFields {
    ExternalTableSchema schema;
    CString itemName;
    CString connect;
    BOOL read = FALSE;

    void Clear();
    // Index of the first field of that exact name, or -1.
    int Find(const CString& name) const;
    // The kind name of the field's type; "文本" when unknown or unsupported.
    CString GetTypeName(const CString& name) const;
    // The field's size; "0" for long binary and for a name not found.
    CString GetSizeText(const CString& name) const;
    CString GetValidationRule(const CString& name) const;
    CString GetValidationText(const CString& name) const;
    CString GetDefaultValue(const CString& name) const;
    BOOL GetAutoNumber(const CString& name) const;
    // The field's DAO type (low 16 bits), or 0 when not found.
    int GetDaoType(const CString& name) const;
    BOOL IsKey(const CString& name) const;
    BOOL IsNullable(const CString& name) const;
    BOOL AllowsZeroLength(const CString& name) const;
};
