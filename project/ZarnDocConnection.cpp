// Where the project's data lives and the external database's schema, and the
// index command of the project's own database.
#include "project/ZarnDoc.h"

#include "db/DlgIndexEdit.h"
#include "db/DlgSetOdbcConnectStr.h"
#include "db/ODBCPreConnect.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/UserInfo.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT IDS_CONNECT_TOO_LONG = 618;
// The trailer's field holds 299 bytes and its terminator.
constexpr int kMaxConnectBytes = 299;

} // namespace

CODBCPreConnect& CZarnDoc::GetPreConnect() { return *m_pPreConnect; }

void CZarnDoc::SetDatabaseConnect(const CString& connect, const CString& second)
{
    if (connect.GetLength() > kMaxConnectBytes) {
        AfxMessageBox(IDS_CONNECT_TOO_LONG, MB_OK);
        return;
    }
    RecordConnectionChange(m_strConnect, connect, m_strConnectExtra, second);
    m_strConnect = connect;
    m_strConnectExtra = second;
    MarkModified(TRUE);
    UpdateItemTitle(m_strCurrentItem);
    m_pPreConnect->ConnectAndReadSchema(connect, second, TRUE);
}

// 33124 设置连接: the connection dialog.
void CZarnDoc::OnSetConnection()
{
    CDlgSetOdbcConnectStr dlg(AfxGetMainWnd());
    dlg.m_strConnect = m_strConnect;
    if (IsOdbcDatabase())
        dlg.m_strDriver = m_strConnectExtra;
    else
        dlg.m_strAccessPassword = m_strConnectExtra;
    if (dlg.DoModal() == IDOK)
        SetDatabaseConnect(dlg.BuildConnectString(), dlg.GetSecondText());
}

void CZarnDoc::OnUpdateEditIndexes(CCmdUI* cmdUI) { cmdUI->Enable(IsDatabaseOpen() && !IsOdbcDatabase()); }

// 33011 索引: the index dialog of the project's own database.
void CZarnDoc::OnEditIndexes()
{
    if (!IsDatabaseOpen() || IsOdbcDatabase())
        return;
    CDlgIndexEdit dlg(m_pDatabase->GetDaoDatabase());
    dlg.m_rightOf = [this](const CString& table) {
        const int index = m_tables.Find(table);
        return index < 0 ? WORD(CUserInfo::RIGHT_READ_WRITE) : GetObjectRight(table, m_tables.m_kinds[index], 0);
    };
    dlg.DoModal();
}
