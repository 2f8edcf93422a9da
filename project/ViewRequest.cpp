/*
 * Copies, compares and archives a view request, with the kind deciding which fields take part.
 * Browse forms and record lists use the SQL, source and option fields; record lists and trend
 * charts may carry a blob. The blob is a malloc block owned by the request and released through
 * FreeBlob, so copying duplicates the bytes and SetBlob takes over the block it is given. Storing
 * and loading go through the fields in one fixed order, which must stay the same on both sides.
 */
#include "project/ViewRequest.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/odbc/OdbcConnectString.h"

#include <cstdlib>
#include <cstring>

CViewRequest::~CViewRequest() { Clear(); }

void CViewRequest::FreeBlob()
{
    std::free(m_pBlob);
    m_pBlob = nullptr;
    m_nBlobSize = 0;
}

void CViewRequest::CopyFrom(const CViewRequest& other)
{
    if (&other == this)
        return;
    // Copied first because the conditions below test the new kind.
    m_nKind = other.m_nKind;
    m_strDatabase = other.m_strDatabase;
    m_strProjectPath = other.m_strProjectPath;
    m_strQueryName = other.m_strQueryName;
    m_strTreeItem = other.m_strTreeItem;
    // For any other kind these fields keep what the request held before.
    if (m_nKind == KIND_BROWSE || m_nKind == KIND_RECORD_LIST) {
        m_strTypedSql = other.m_strTypedSql;
        m_strBrowseSql = other.m_strBrowseSql;
        m_strSource = other.m_strSource;
        m_strCondition = other.m_strCondition;
        m_strExtra = other.m_strExtra;
        m_nSourceKind = other.m_nSourceKind;
        m_strSql = other.m_strSql;
        m_strTitle = other.m_strTitle;
        m_nOpenOptions = other.m_nOpenOptions;
        m_nHistoryFlag = other.m_nHistoryFlag;
        m_nSourceIsView = other.m_nSourceIsView;
        m_nFromTree = other.m_nFromTree;
    }
    if ((m_nKind == KIND_RECORD_LIST || m_nKind == KIND_TREND) && other.m_pBlob && other.m_nBlobSize > 0) {
        void* copy = std::malloc(size_t(other.m_nBlobSize));
        // Thrown before SetBlob, so the old blob is still intact and owned, although the fields
        // above are already replaced.
        if (!copy)
            AfxThrowMemoryException();
        std::memcpy(copy, other.m_pBlob, size_t(other.m_nBlobSize));
        SetBlob(copy, other.m_nBlobSize);
    }
    m_nReserved1 = other.m_nReserved1;
    m_nReserved2 = other.m_nReserved2;
    m_nReserved3 = other.m_nReserved3;
    m_nOpenTag = other.m_nOpenTag;
}

BOOL CViewRequest::IsSameAs(const CViewRequest& other) const
{
    if (m_nKind != other.m_nKind || m_strDatabase != other.m_strDatabase || m_strProjectPath != other.m_strProjectPath
        || m_strQueryName != other.m_strQueryName || m_nOpenTag != other.m_nOpenTag
        || m_strTreeItem != other.m_strTreeItem)
        return FALSE;
    // For these two kinds the comparison ends here; a record list's blob does not count.
    if (m_nKind == KIND_BROWSE || m_nKind == KIND_RECORD_LIST)
        return m_strTypedSql == other.m_strTypedSql && m_strBrowseSql == other.m_strBrowseSql
            && m_strSource == other.m_strSource && m_strCondition == other.m_strCondition
            && m_strExtra == other.m_strExtra && m_nSourceKind == other.m_nSourceKind && m_strSql == other.m_strSql
            && m_strTitle == other.m_strTitle && m_nOpenOptions == other.m_nOpenOptions
            && m_nHistoryFlag == other.m_nHistoryFlag && m_nSourceIsView == other.m_nSourceIsView
            && m_nFromTree == other.m_nFromTree;
    if (!m_pBlob)
        return TRUE;
    if (!other.m_pBlob || m_nBlobSize != other.m_nBlobSize)
        return FALSE;
    return std::memcmp(m_pBlob, other.m_pBlob, size_t(m_nBlobSize)) == 0;
}

void CViewRequest::Clear()
{
    m_nHistoryFlag = m_nSourceIsView = m_nFromTree = m_nSourceKind = m_nOpenOptions = 0;
    for (CString* s : {&m_strQueryName, &m_strTreeItem, &m_strProjectPath, &m_strBrowseSql, &m_strSource,
                       &m_strDatabase, &m_strCondition, &m_strExtra, &m_strTypedSql, &m_strTitle, &m_strSql})
        s->Empty();
    FreeBlob();
}

void CViewRequest::SetBlob(void* bytes, int size)
{
    FreeBlob();
    m_pBlob = static_cast<BYTE*>(bytes);
    // A null block forces the size to 0, so a size never stands without bytes.
    m_nBlobSize = bytes ? size : 0;
}

// Every "PWD=…" part, in any spelling the connect parser accepts.
CString CViewRequest::WithoutPasswords(const CString& text) { return RemovePassword(text); }

void CViewRequest::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The size is written just before the bytes and must agree with them; a leftover size
        // without a block would make the reader take what follows as blob bytes.
        if (!m_pBlob || m_nBlobSize <= 0)
            m_nBlobSize = 0;
        ar << m_nKind << m_strProjectPath << m_strTreeItem << m_strQueryName << WithoutPasswords(m_strBrowseSql)
           << m_strSource << WithoutPasswords(m_strDatabase) << m_strCondition << m_strExtra
           << WithoutPasswords(m_strTypedSql) << m_nSourceKind << m_nOpenOptions << WithoutPasswords(m_strSql)
           << m_strTitle << m_nHistoryFlag << m_nSourceIsView << m_nFromTree << m_nReserved1
           << m_nReserved2 << m_nReserved3 << m_nBlobSize;
        if (m_nBlobSize > 0)
            ar.Write(m_pBlob, UINT(m_nBlobSize));
        return;
    }
    // Drops the old blob too, so an archive with blob size 0 leaves the request without one.
    Clear();
    // Read into a local so that m_nBlobSize does not claim bytes before a block exists.
    int size = 0;
    ar >> m_nKind >> m_strProjectPath >> m_strTreeItem >> m_strQueryName >> m_strBrowseSql >> m_strSource
        >> m_strDatabase >> m_strCondition >> m_strExtra >> m_strTypedSql >> m_nSourceKind >> m_nOpenOptions
        >> m_strSql >> m_strTitle >> m_nHistoryFlag >> m_nSourceIsView >> m_nFromTree >> m_nReserved1 >> m_nReserved2
        >> m_nReserved3 >> size;
    if (size <= 0)
        return;
    // A damaged size must not allocate more than the archive still holds.
    ar.EnsureBytesLeft(ULONGLONG(size));
    void* block = std::malloc(size_t(size));
    if (!block)
        AfxThrowMemoryException();
    // Handed over before reading: if Read throws, the request already owns the block and its
    // destructor frees it.
    SetBlob(block, size);
    ar.Read(m_pBlob, UINT(size));
}
