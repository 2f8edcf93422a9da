// Shared helpers of the database-layer tests: a scratch folder, GBK literals
// from UTF-8 source text, and checks of the DAO error a call raises.
#pragma once

#include "platform/core/String.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// GBK text from a UTF-8 literal.
inline CString G(const char* utf8) { return CString::FromUtf8(utf8); }
// UTF-8 of a GBK text, for readable failure messages.
inline std::string U(const CString& gbk) { return gbk.ToUtf8(); }

// The DAO error code `fn` raises, 0 when it raises none (other exceptions fail the test).
inline long DaoErrorOf(const std::function<void()>& fn, CString* description = nullptr)
{
    try {
        fn();
    } catch (CDaoException* e) {
        const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        if (description && e->m_pErrorInfo)
            *description = e->m_pErrorInfo->m_strDescription;
        e->Delete();
        return code;
    }
    return 0;
}

class DaoTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A new database with the given name, open in m_db.
    void CreateDb(const char* name = "test.mdb")
    {
        m_path = PathOf(name);
        m_db.Create(m_path);
    }

    // A table of text, long and date fields made through a table definition.
    void MakeTable(const char* table, const std::vector<std::pair<const char*, short>>& fields)
    {
        CDaoTableDef td(&m_db);
        td.Create(G(table));
        for (const auto& f : fields)
            td.CreateField(G(f.first), f.second, f.second == dbText ? 50 : 0, 0);
        td.Append();
    }

    void Exec(const char* utf8Sql) { m_db.Execute(G(utf8Sql), dbFailOnError); }

    // The rows of a statement as text, fields separated by '|', rows by ';'.
    std::string Rows(const char* utf8Sql, int type = dbOpenSnapshot)
    {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G(utf8Sql));
        std::string out;
        while (!rs.IsEOF()) {
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                COleVariant v = rs.GetFieldValue(i);
                if (i)
                    out += "|";
                out += Text(v);
            }
            out += ";";
            rs.MoveNext();
        }
        return out;
    }

    static std::string Text(const COleVariant& v)
    {
        switch (v.vt) {
        case VT_NULL: return "NULL";
        case VT_BSTR: return U(v.bstrVal);
        case VT_BOOL: return v.boolVal ? "True" : "False";
        case VT_UI1: return std::to_string(v.bVal);
        case VT_I2: return std::to_string(v.iVal);
        case VT_I4: return std::to_string(v.lVal);
        case VT_R4: { char b[40]; std::snprintf(b, sizeof b, "%g", double(v.fltVal)); return b; }
        case VT_R8:
        case VT_DATE: { char b[40]; std::snprintf(b, sizeof b, "%.10g", v.vt == VT_R8 ? v.dblVal : v.date); return b; }
        case VT_CY: { char b[40]; std::snprintf(b, sizeof b, "%.4f", double(v.cyVal.int64) / 10000.0); return b; }
        default: return "?";
        }
    }

    QTemporaryDir m_dir;
    CString m_path;
    CDaoDatabase m_db;
};
