// Where the project's data lives and the external database's schema, and the
// index command of the project's own database.
#include "project/ZarnDoc.h"

#include "db/ODBCPreConnect.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/UserInfo.h"
#include "project/DatabaseCommandDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"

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
    const ConnectionDialog& ask = InstalledConnectionDialog();
    CString connect = m_strConnect;
    CString second = m_strConnectExtra;
    if (ask && ask(connect, second, IsOdbcDatabase()))
        SetDatabaseConnect(connect, second);
}

void CZarnDoc::OnUpdateEditIndexes(CCmdUI* cmdUI) { cmdUI->Enable(IsDatabaseOpen() && !IsOdbcDatabase()); }

// 33011 索引: the index dialog of the project's own database.
void CZarnDoc::OnEditIndexes()
{
    const IndexDialog& edit = InstalledIndexDialog();
    if (!IsDatabaseOpen() || IsOdbcDatabase() || !edit)
        return;
    edit(m_pDatabase->GetDaoDatabase(), [this](const CString& table) {
        const int index = m_tables.Find(table);
        return index < 0 ? WORD(CUserInfo::RIGHT_READ_WRITE) : GetObjectRight(table, m_tables.m_kinds[index], 0);
    });
}
