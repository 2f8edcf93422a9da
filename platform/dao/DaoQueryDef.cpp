/*
 * Keeps a query's Jet SQL together with what is derived from it: the query type and the parameter
 * list. Create, Open and SetSQL go through Analyse, which rebuilds both from the text, so
 * parameter values have to be set after these calls and before Execute. Create makes a definition
 * in memory and Append stores it; Open loads a stored one. While a definition counts as appended,
 * its name and text cannot be changed.
 */
#include "platform/dao/DaoQueryDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetCatalog.h"
#include "platform/dao/JetConnection.h"

IMPLEMENT_DYNAMIC(CDaoQueryDef, CObject)

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoQueryDef::~CDaoQueryDef() = default;

void CDaoQueryDef::Create(const char* name, const char* sql)
{
    if (!m_pDatabase)
        ThrowDaoError(daoerr::ObjectClosed);
    m_pDatabase->Live();
    m_strName = name ? name : "";
    m_strSQL = sql ? sql : "";
    m_bOpen = TRUE;
    m_bAppended = FALSE;
    Analyse();
}

void CDaoQueryDef::Analyse()
{
    // Values set earlier go with the old list, even when the text is the same. An empty text ends
    // as a select query with no parameters.
    m_params.clear();
    m_nType = dbQSelect;
    if (m_strSQL.IsEmpty())
        return;
    jet::JetConnection& c = m_pDatabase->Live();
    // The engine names the unknown names, which are the implicit parameters.
    jet::Translation t = c.WithParameters(m_strSQL, [&](jet::Translation& tr) {
        // Compiled, not run: this lets the engine report the names it does not know. A crosstab
        // statement is passed on without this step.
        if (tr.kind != jet::StatementKind::Transform)
            c.Prepare(tr.Sql(), jet::Guard::Action);
        return tr;
    });
    switch (t.kind) {
    case jet::StatementKind::Transform: m_nType = dbQCrosstab; break;
    case jet::StatementKind::Insert: m_nType = dbQAppend; break;
    case jet::StatementKind::Update: m_nType = dbQUpdate; break;
    case jet::StatementKind::Delete: m_nType = dbQDelete; break;
    case jet::StatementKind::Select:
        // SELECT a FROM t UNION SELECT a FROM u gives dbQSetOperation; without the UNION it is
        // dbQSelect.
        m_nType = jet::JetSqlTranslator::SplitSelect(t.tokens).hasUnion ? dbQSetOperation : dbQSelect;
        break;
    default: m_nType = dbQDDL; break;
    }
    for (const jet::ParameterDecl& p : t.parameters) {
        CDaoParameterInfo info;
        info.m_strName = p.name;
        // A parameter with no type of its own counts as text.
        info.m_nType = short(p.daoType ? p.daoType : dbText);
        m_params.push_back(info);
    }
}

void CDaoQueryDef::Append()
{
    if (!m_bOpen || m_bAppended || m_strName.IsEmpty())
        ThrowDaoError(daoerr::InvalidOperation);
    jet::JetConnection& c = m_pDatabase->Live();
    bool asView = false;
    std::string viewSql;
    if (m_nType == dbQSelect || m_nType == dbQSetOperation) {
        jet::Translation t = c.WithParameters(m_strSQL, [&](jet::Translation& tr) {
            c.Prepare(tr.Sql(), jet::Guard::Action);
            return tr;
        });
        // Only a select or union without parameters and externals is passed on as a view; for the
        // others viewSql stays empty.
        asView = t.parameters.empty() && t.externals.empty();
        if (asView)
            viewSql = t.Sql();
    }
    jet::SaveQuery(c, m_strName, m_nType, m_strSQL, m_strConnect, asView, viewSql);
    // Set after the save, so a failed one leaves the definition open to changes and another
    // Append.
    m_bAppended = TRUE;
}

void CDaoQueryDef::Open(const char* name)
{
    if (!m_pDatabase)
        ThrowDaoError(daoerr::ObjectClosed);
    const CString wanted = name ? name : "";
    for (const jet::QueryMeta& q : m_pDatabase->Live().Queries()) {
        if (q.name.CompareNoCase(wanted) != 0)
            continue;
        m_strName = q.name;
        m_strSQL = q.sql;
        m_strConnect = q.connect;
        m_bOpen = TRUE;
        m_bAppended = TRUE;
        Analyse();
        // Has to follow Analyse, which sets m_nType from the text: the type kept with the stored
        // query has the last word.
        m_nType = q.type;
        return;
    }
    ThrowDaoError(daoerr::ItemNotFound, CString::FromUtf8("在集合中找不到项目“") + wanted + CString::FromUtf8("”。"));
}

void CDaoQueryDef::Close()
{
    m_bOpen = FALSE;
    m_bAppended = FALSE;
    m_params.clear();
}

void CDaoQueryDef::SetName(const char* name)
{
    if (m_bAppended)
        ThrowDaoError(daoerr::InvalidOperation);
    m_strName = name ? name : "";
}

void CDaoQueryDef::SetSQL(const char* sql)
{
    if (m_bAppended)
        ThrowDaoError(daoerr::InvalidOperation);
    m_strSQL = sql ? sql : "";
    Analyse();
}

int CDaoQueryDef::ParamIndex(const char* name) const
{
    CString wanted = name ? name : "";
    // [p1] finds p1. The length is tested first, as an empty name has no characters to look at.
    if (wanted.GetLength() >= 2 && wanted[0] == '[' && wanted[wanted.GetLength() - 1] == ']')
        wanted = wanted.Mid(1, wanted.GetLength() - 2);
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].m_strName.CompareNoCase(wanted) == 0)
            return int(i);
    ThrowDaoError(daoerr::ItemNotFound);
}

void CDaoQueryDef::GetParameterInfo(int index, CDaoParameterInfo& info, DWORD)
{
    if (index < 0 || index >= int(m_params.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    info.m_strName = m_params[size_t(index)].m_strName;
    info.m_nType = m_params[size_t(index)].m_nType;
    info.m_varValue = m_params[size_t(index)].m_varValue;
}

void CDaoQueryDef::GetParameterInfo(const char* name, CDaoParameterInfo& info, DWORD options)
{
    GetParameterInfo(ParamIndex(name), info, options);
}

COleVariant CDaoQueryDef::GetParamValue(int index)
{
    if (index < 0 || index >= int(m_params.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    return m_params[size_t(index)].m_varValue;
}

COleVariant CDaoQueryDef::GetParamValue(const char* name) { return GetParamValue(ParamIndex(name)); }

void CDaoQueryDef::SetParamValue(int index, const COleVariant& value)
{
    if (index < 0 || index >= int(m_params.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    m_params[size_t(index)].m_varValue = value;
}

void CDaoQueryDef::SetParamValue(const char* name, const COleVariant& value) { SetParamValue(ParamIndex(name), value); }

void CDaoQueryDef::SetParamValueNull(int index)
{
    COleVariant null;
    // Null is a value of its own: VT_NULL passes the check in Execute, where VT_EMPTY means that
    // no value was set.
    null.vt = VT_NULL;
    SetParamValue(index, null);
}

void CDaoQueryDef::Execute(int options)
{
    m_lRecordsAffected = 0;
    std::vector<const VARIANT*> values;
    for (const CDaoParameterInfo& p : m_params) {
        // Outside the try block, so a missing value is an error whatever the options say.
        if (p.m_varValue.vt == VT_EMPTY)
            ThrowDaoError(daoerr::TooFewParameters);
        // Pointers into m_params, good as long as the list is not rebuilt during the call.
        values.push_back(&p.m_varValue);
    }
    try {
        m_lRecordsAffected = m_pDatabase->Live().ExecuteJet(m_strSQL, values);
    } catch (CDaoException* e) {
        if (options & dbFailOnError)
            throw;
        const LONG code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
        // These are thrown even without dbFailOnError. Other errors are dropped, and the caller
        // sees 0 records affected.
        if (code == daoerr::ExpressionSyntax || code == daoerr::TooFewParameters || code == daoerr::NoSuchTable)
            throw;
        e->Delete();
    }
}
