#include "db/InternalQueries.h"

#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "platform/core/StringArray.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoQueryDef.h"

namespace {

constexpr char kInternalMark[] = "<IQ>";

// A query whose frame ends in the mark of a table or a view names that
// object and is no statement.
BOOL NamesTableOrView(const CString& frame)
{
    const int bracket = frame.ReverseFind('[');
    if (bracket < 0)
        return FALSE;
    const CString tail = frame.Mid(bracket);
    return tail == CString::FromUtf8("[表]") || tail == CString::FromUtf8("[视图]");
}

// Name and SQL of each internal query, in turn.
void CollectInternalQueries(const void* blob, DWORD size, CStringArray& queries)
{
    CStringArray rows;
    if (!ReadDesignRows(blob, size, QueryRow::Width, rows))
        return;
    for (int at = 0; at + QueryRow::Width <= rows.GetSize(); at += QueryRow::Width) {
        CString frame = rows[at + QueryRow::Frame];
        if (NamesTableOrView(frame))
            continue;
        frame.TrimLeft(' ');
        if (frame.Left(4) != kInternalMark)
            continue;
        queries.Add(rows[at + QueryRow::Name]);
        queries.Add(frame.Mid(4));
    }
}

// Whether the database holds each internal query under its name with its
// text, and no other select query (which a rebuild would delete).
BOOL HoldsExactly(CDaoDatabase& database, const CStringArray& queries)
{
    auto isInternal = [&](const CDaoQueryDefInfo& info) {
        for (int q = 0; q + 1 < queries.GetSize(); q += 2)
            if (info.m_strName == queries[q] && info.m_strSQL == queries[q + 1])
                return true;
        return false;
    };
    int held = 0;
    for (int i = 0; i < database.GetQueryDefCount(); ++i) {
        CDaoQueryDefInfo info;
        database.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
        if (isInternal(info))
            ++held;
        else if (info.m_nType == dbQSelect)
            return FALSE;
    }
    return held == queries.GetSize() / 2;
}

} // namespace

BOOL RebuildInternalQueries(CDaoDatabase& database, const void* queryBlob, DWORD size)
{
    CStringArray queries;
    CollectInternalQueries(queryBlob, size, queries);
    try {
        // A database that holds them already is not written: opening stays a reader.
        if (HoldsExactly(database, queries))
            return TRUE;
        CStringArray stale;
        const int count = database.GetQueryDefCount();
        for (int i = 0; i < count; ++i) {
            CDaoQueryDefInfo info;
            database.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
            if (info.m_nType == dbQSelect)
                stale.Add(info.m_strName);
        }
        for (int i = 0; i < stale.GetSize(); ++i)
            database.DeleteQueryDef(stale[i]);
        for (int i = 0; i + 1 < queries.GetSize(); i += 2) {
            CDaoQueryDef query(&database);
            query.Create(queries[i], queries[i + 1]);
            query.Append();
            query.Close();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
