// The schema of a project's external database, read once on connecting and
// kept, so that the design tree, the property grid and the data transfer can
// show it without connecting again. The source is another database file or
// an ODBC data source, opened read-only.
#pragma once

#include "platform/core/ByteArray.h"
#include "platform/core/Object.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

class CDaoDatabase;
class CProgressHolder;

// The per-field lists of one external table, as its users take them.
struct ExternalTableSchema {
    CStringArray fieldNames;
    CUIntArray fieldTypes; // DAO type codes
    CUIntArray fieldSizes;
    CStringArray validationRules;
    CStringArray validationTexts;
    CStringArray defaultValues;
    CByteArray nullable;
    CByteArray zeroLengthAllowed;
    CByteArray primaryKey;
    CByteArray autoNumber;
    CString tableValidationRule;
    CString tableValidationText;
};

class CODBCPreConnect : public CObject {
    DECLARE_DYNCREATE(CODBCPreConnect)
public:
    // Server kinds.
    static constexpr int KIND_OTHER = 0;
    static constexpr int KIND_SQL_SERVER = 0x1000;
    static constexpr int KIND_ORACLE = 0x2000;
    static constexpr int KIND_SYBASE = 0x3000;
    static constexpr int KIND_DB2 = 0x4000;
    static constexpr int KIND_FILE = 0xA000;
    // Images of the design tree's root.
    static constexpr int ICON_NO_DATABASE = 16;
    static constexpr int ICON_CONNECTED = 39;
    static constexpr int ICON_FAILED = 40;

    CODBCPreConnect() = default;
    ~CODBCPreConnect() override;
    CODBCPreConnect(const CODBCPreConnect&) = delete;
    CODBCPreConnect& operator=(const CODBCPreConnect&) = delete;

    // Connects to `connect` (a file path, or an ODBC connect string) and
    // reads its tables and, for a file, its relations. `second` is the
    // file's password or the ODBC driver's description. FALSE leaves no
    // schema; the reasons are in the message batch.
    BOOL ConnectAndReadSchema(const CString& connect, const CString& second, BOOL updateTreeIcon);
    BOOL IsConnected() const { return m_bConnected; }
    void ClearSchema();
    BOOL OpenAccessFile(const CString& password);
    // The table's index among the loaded ones, loading it first; -1 for a
    // table the source does not list.
    int LoadTableSchema(const CString& displayName);
    CString GetValidationRule(const CString& displayName);
    CString GetValidationText(const CString& displayName);
    // Appends the table's field lists to `schema`; FALSE for an unknown table.
    BOOL GetTableSchema(const CString& displayName, ExternalTableSchema& schema);
    CString GetConnectString() const { return m_strConnect; }
    int GetServerKind() const { return m_nServerKind; }
    // The image the design tree's root shows for the connection.
    int GetTreeIcon() const { return m_nTreeIcon; }

    CString m_strConnect;
    CStringArray m_astrLoadedTables;
    CStringArray m_astrTableNames;
    CStringArray m_astrSourceTables;
    CStringArray m_astrValidationRules;
    CStringArray m_astrValidationTexts;
    // Per loaded table its field lists (ExternalTableSchema, owned).
    CPtrArray m_tableSchemas;
    // Eight texts per relation of a database file.
    CStringArray m_astrRelations;
    // The open database file; none for an ODBC source, whose catalog is read.
    CDaoDatabase* m_pDatabase = nullptr;
    int m_nServerKind = KIND_OTHER;
    BOOL m_bConnected = FALSE;

private:
    BOOL ReadSchema(const CString& second, CProgressHolder& progress);
    void ReadRelations();
    int FindOrLoad(const CString& displayName);
    void ReadFileFields(const CString& sourceTable, ExternalTableSchema& lists);
    BOOL ReadSourceFields(const CString& sourceTable, ExternalTableSchema& lists);
    void CloseDatabase();
    void DeleteDatabase();

    int m_nTreeIcon = ICON_NO_DATABASE;
};
