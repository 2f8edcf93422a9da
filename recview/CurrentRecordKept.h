// Work that reads records moves the record set; the list's current record
// (what printing, exports and the record commands start from) must not
// follow it: the record set goes back to it when the guard ends.
#pragma once

#include "db/RecordsetBookmark.h"
#include "platform/core/Exception.h"
#include "platform/core/OleVariant.h"
#include "platform/dao/DaoRecordset.h"

class CurrentRecordKept {
public:
    explicit CurrentRecordKept(CDaoRecordset& rs) : m_rs(rs)
    {
        try {
            if (!m_rs.IsBOF() && !m_rs.IsEOF()) {
                m_bookmark = m_rs.GetBookmark();
                m_marked = true;
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    ~CurrentRecordKept()
    {
        if (m_marked)
            ReturnToBookmark(m_rs, m_bookmark);
    }
    CurrentRecordKept(const CurrentRecordKept&) = delete;
    CurrentRecordKept& operator=(const CurrentRecordKept&) = delete;

private:
    CDaoRecordset& m_rs;
    COleVariant m_bookmark;
    bool m_marked = false;
};
