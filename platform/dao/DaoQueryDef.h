// A stored query (or a temporary one, made with no name): its Jet SQL, its
// type and its parameters with their values.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

class CDaoDatabase;

class CDaoQueryDef : public CObject {
    DECLARE_DYNAMIC(CDaoQueryDef)
public:
    explicit CDaoQueryDef(CDaoDatabase* pDatabase);
    ~CDaoQueryDef() override;

    // A null or empty name makes a temporary definition that is never stored.
    virtual void Create(const char* name = nullptr, const char* sql = nullptr);
    virtual void Append();
    virtual void Open(const char* name = nullptr);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsAppended() const { return m_bAppended; }
    BOOL CanUpdate() const { return TRUE; }

    CString GetName() const { return m_strName; }
    void SetName(const char* name);
    CString GetSQL() const { return m_strSQL; }
    void SetSQL(const char* sql);
    CString GetConnect() const { return m_strConnect; }
    void SetConnect(const char* connect) { m_strConnect = connect; }
    short GetType() const { return m_nType; }
    BOOL GetReturnsRecords() const { return m_nType == dbQSelect || m_nType == dbQCrosstab || m_nType == dbQSetOperation; }

    short GetParameterCount() const { return short(m_params.size()); }
    void GetParameterInfo(int index, CDaoParameterInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetParameterInfo(const char* name, CDaoParameterInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    COleVariant GetParamValue(int index);
    COleVariant GetParamValue(const char* name);
    void SetParamValue(int index, const COleVariant& value);
    void SetParamValue(const char* name, const COleVariant& value);
    void SetParamValueNull(int index);

    // Runs an action query with the parameter values set.
    void Execute(int options = dbFailOnError);
    LONG GetRecordsAffected() const { return m_lRecordsAffected; }

    CDaoDatabase* m_pDatabase;

    // The parameter values in statement order (for record sets opened on it).
    const std::vector<CDaoParameterInfo>& Parameters() const { return m_params; }

private:
    void Analyse();
    int ParamIndex(const char* name) const;

    CString m_strName;
    CString m_strSQL;
    CString m_strConnect;
    short m_nType = dbQSelect;
    BOOL m_bOpen = FALSE;
    BOOL m_bAppended = FALSE;
    LONG m_lRecordsAffected = 0;
    std::vector<CDaoParameterInfo> m_params;
};
