// CViewRequest: which view the main frame is to show and how it was reached
// (a browse form, a record list or a trend chart). The document keeps copies
// of the opened ones as its query history and archives them into the
// environment file and the saved-query file, so Serialize is a file format:
//
//   int kind; string project path, tree item, query name, browse SQL, source,
//   database, condition, extra, typed SQL; int source kind, open options;
//   string SQL, title; int history flag, source-is-view, from-tree,
//   reserved 1-3; int blob size; blob bytes.
//
// The open tag is copied and compared but never archived.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;

class CViewRequest {
public:
    static constexpr int KIND_RECORD_LIST = 16;
    static constexpr int KIND_BROWSE = 32;
    static constexpr int KIND_TREND = 48;
    static constexpr int SOURCE_TABLE = 0;
    static constexpr int SOURCE_VIEW = 1;
    static constexpr int SOURCE_STATISTICS = 2;
    static constexpr int SOURCE_EVENT = 3;
    static constexpr int SOURCE_TYPED_SQL = 255;
    static constexpr int OPEN_READ_ONLY = 4;

    CViewRequest() = default;
    ~CViewRequest();
    CViewRequest(const CViewRequest&) = delete;
    CViewRequest& operator=(const CViewRequest&) = delete;

    // Copies what the kind of the copied request uses; a blob of a record list
    // or trend chart replaces the own one only when the other has one.
    void CopyFrom(const CViewRequest& other);
    // Non-zero when both denote the same view.
    BOOL IsSameAs(const CViewRequest& other) const;
    // Empties the strings, the flags and the blob; the kind, the reserved
    // values and the open tag stay.
    void Clear();
    // Takes the malloc block (and frees the one held).
    void SetBlob(void* bytes, int size);
    // Storing leaves out the passwords (";PWD=…") of external sources in the
    // SQL texts and the connect text: they are asked for again on reopening.
    void Serialize(CArchive& ar);
    // The text without its ";PWD=…" parts (up to the next ";", "]", quote or the end).
    static CString WithoutPasswords(const CString& text);

    int m_nKind = KIND_BROWSE;
    CString m_strQueryName;
    CString m_strTreeItem;
    CString m_strProjectPath;
    CString m_strBrowseSql;
    CString m_strSource;
    CString m_strDatabase;
    CString m_strCondition;
    CString m_strExtra;
    CString m_strTypedSql;
    CString m_strTitle;
    int m_nSourceKind = 0;
    int m_nOpenOptions = 0;
    CString m_strSql;
    int m_nHistoryFlag = 0;
    int m_nSourceIsView = 0;
    int m_nFromTree = 0;
    BYTE* m_pBlob = nullptr;
    int m_nBlobSize = 0;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    int m_nReserved3 = 0;
    int m_nOpenTag = 0;
    // Open positioned on the new-record row, ready to add one. Only the
    // opening reads it: it is neither stored nor compared.
    int m_nAppend = 0;

private:
    void FreeBlob();
};
