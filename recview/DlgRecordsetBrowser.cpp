#include "recview/DlgRecordsetBrowser.h"

#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "doc/ZarnDoc.h"
#include "forms/RecordsetBrowser.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <memory>

namespace {

constexpr char kDefaultCaption[] = "记录集";
constexpr char kReadOnlyMark[] = "//r";

} // namespace

CDlgRecordsetBrowser::CDlgRecordsetBrowser(CZarnDoc* doc, const CString& sql, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_strSql(sql)
{
}

BOOL CDlgRecordsetBrowser::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_LIST, this);
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption.IsEmpty() ? CString::FromUtf8(kDefaultCaption) : m_strCaption);
    CString sql = m_strSql;
    if (sql.Right(3).CompareNoCase(kReadOnlyMark) == 0)
        sql = sql.Left(sql.GetLength() - 3);
    IProjectDatabase* database = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!database || sql.IsEmpty())
        return TRUE;
    std::unique_ptr<CDaoRecordset> records(database->OpenRecordset(dbOpenSnapshot, sql, dbReadOnly, nullptr, nullptr));
    if (!records)
        return TRUE;
    try {
        for (int c = 0; c < records->GetFieldCount(); ++c) {
            CDaoFieldInfo info;
            records->GetFieldInfo(c, info);
            m_list.InsertColumn(c, info.m_strName);
        }
        for (int row = 0; row < kMaxRows && !records->IsEOF(); ++row, records->MoveNext()) {
            for (int c = 0; c < records->GetFieldCount(); ++c) {
                COleVariant value;
                records->GetFieldValue(c, value);
                const CString text = VariantToText(value);
                if (c == 0)
                    m_list.InsertItem(row, text);
                else
                    m_list.SetItemText(row, c, text);
            }
        }
    } catch (CException* e) {
        e->Delete(); // the rows read so far stay listed
    }
    return TRUE;
}

void InstallRecordsetBrowser()
{
    SetRecordsetBrowser([](const RecordsetBrowserRequest& request) {
        CDlgRecordsetBrowser dlg(request.doc, request.sql);
        dlg.SetCaption(request.caption);
        dlg.DoModal();
    });
}
