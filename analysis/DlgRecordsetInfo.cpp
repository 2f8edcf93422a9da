/*
 * Shows property lines and the query text of a record set. The opener may fill m_aStatements after
 * construction; OnInitDialog then sets the controls, with QueryText choosing where the query comes
 * from and ShownStatement preparing each statement. The record set is held as a plain pointer and
 * may be asked for its type and SQL at that point, so it must still exist then.
 */
#include "analysis/DlgRecordsetInfo.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"

#include <cctype>

namespace {

const char kQueryHead[] = "当前查询为: \r\n";
const char kNoQuery[] = "不是动态记录集，无查询语句。";
const char kStoredQuery[] = "定义在数据库内部的查询。";

} // namespace

CDlgRecordsetInfo::CDlgRecordsetInfo(const CStringArray* lines, CDaoRecordset* records, const CString& sql,
                                     CWnd* pParent)
    : CDialog(IDD, pParent), m_pRecords(records), m_strSql(sql)
{
    if (lines)
        m_aLines.Append(*lines);
}

// For display only, since upper-casing also changes string literals. "select top 10 * from t"
// becomes "SELECT  * FROM T", with the blank after the number kept.
CString CDlgRecordsetInfo::ShownStatement(const CString& sql)
{
    CString text = sql;
    text.MakeUpper();
    text.TrimLeft();
    if (text.Left(6) != "SELECT")
        return text;
    CString rest = text.Mid(6);
    rest.TrimLeft();
    // White space must follow TOP, so a field named TOPIC is not cut. The length test comes first
    // so that rest[3] exists.
    if (rest.Left(3) != "TOP" || rest.GetLength() < 4 || !std::isspace(static_cast<unsigned char>(rest[3])))
        return text;
    rest = rest.Mid(3);
    rest.TrimLeft();
    int digits = 0;
    while (digits < rest.GetLength() && std::isdigit(static_cast<unsigned char>(rest[digits])))
        ++digits;
    // No number after TOP means it is no row limit, as in "SELECT TOP FROM T".
    if (digits == 0)
        return text;
    return "SELECT " + rest.Mid(digits);
}

CString CDlgRecordsetInfo::QueryText() const
{
    const CString head = CString::FromUtf8(kQueryHead);
    // The opener's statements come first, then the constructor's, and the record set's own SQL
    // last.
    if (m_aStatements.GetSize() > 0) {
        CString text = head;
        for (int i = 0; i < m_aStatements.GetSize(); ++i)
            text += "  " + ShownStatement(m_aStatements[i]) + "\r\n";
        return text;
    }
    if (!m_strSql.IsEmpty())
        return head + "  " + ShownStatement(m_strSql);
    if (!m_pRecords)
        return CString();
    if (m_pRecords->GetType() == dbOpenTable)
        return CString::FromUtf8(kNoQuery);
    const CString sql = m_pRecords->GetSQL();
    return head + (sql.IsEmpty() ? CString::FromUtf8(kStoredQuery) : CString()) + "  " + ShownStatement(sql);
}

BOOL CDlgRecordsetInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kLineCount && i < m_aLines.GetSize(); ++i)
        SetDlgItemText(IDC_FIRST_LINE + i, m_aLines[i]);
    SetDlgItemText(IDC_QUERY, QueryText());
    return TRUE;
}
