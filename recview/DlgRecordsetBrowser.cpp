/*
 * Shows the records of an SQL text in a modal dialog, with a record list below a tool bar of its
 * own. OnInitDialog builds the bar, then the list, then opens the records and ties an editable
 * list to the master record, or locks it. Commands travel from the bar through OnCommand to the
 * list, and the list's answers to command updates travel back through UpdateToolBar to the
 * buttons. The list lives in a second document that borrows the owner's database, so OnDestroy has
 * to part them before the document goes.
 */
#include "recview/DlgRecordsetBrowser.h"

#include "calc/MsgBatch.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/RecordsetBrowser.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/View.h"
#include "recview/RecListForm.h"
#include "recview/RecordListHost.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr char kBrowserCaption[] = "记录集";
constexpr char kBrowserReadOnlyMark[] = "//r";
constexpr UINT kBrowserOutOfMemory = 235;
constexpr int kBrowserMinButton = 50;
constexpr int kBrowserMaxButton = 150;

struct BrowserButton {
    UINT id;
    int image; // in the browse tool bar's strip
    const char* text;
};

// An entry's position is its button's index on the bar, so the separators (id 0, no text) take an
// index too.
const BrowserButton kBrowserButtons[] = {
    {Cmd::kFirstRecord, 18, "到首部"}, {Cmd::kPrevRecord, 17, "前一个"}, {Cmd::kNextRecord, 16, "后一个"},
    {Cmd::kLastRecord, 19, "到尾部"},  {0, 0, nullptr},                  {Cmd::kDeleteRecord, 15, "删除"},
    {Cmd::kRespond, 9, "提交"},        {0, 0, nullptr},                  {Cmd::kCloseBrowse, 2, "退出"},
};

// The buttons the list enables; 退出 always is.
const UINT kBrowserListCommands[] = {Cmd::kPrevRecord, Cmd::kNextRecord,   Cmd::kFirstRecord,
                              Cmd::kLastRecord, Cmd::kDeleteRecord, Cmd::kRespond};

bool IsBrowserListCommand(UINT id)
{
    for (UINT command : kBrowserListCommands)
        if (command == id)
            return true;
    return false;
}

// The browser's commit button is its own: the browse tool bar's respond
// button keeps what its own list or form gave it.
class RespondButtonLeftAlone {
public:
    RespondButtonLeftAlone()
    {
        RecordListHost host = GetRecordListHost();
        m_saved = host.setRespondButton;
        host.setRespondButton = nullptr;
        SetRecordListHost(host);
    }
    // The host is read afresh, so the callback alone is put back and other changes made to the
    // host meanwhile stay.
    ~RespondButtonLeftAlone()
    {
        RecordListHost host = GetRecordListHost();
        host.setRespondButton = m_saved;
        SetRecordListHost(host);
    }
    RespondButtonLeftAlone(const RespondButtonLeftAlone&) = delete;
    RespondButtonLeftAlone& operator=(const RespondButtonLeftAlone&) = delete;

private:
    std::function<void(const CString&, int)> m_saved;
};

} // namespace

CDlgRecordsetBrowser::CDlgRecordsetBrowser(CZarnDoc* doc, const CString& sql, CWnd* pParent)
    : CDialog(IDD, pParent), m_pOwnerDoc(doc), m_strSql(sql)
{
}

// Kept until OnInitDialog, which passes it to the list once the master link stands; set it before
// DoModal.
void CDlgRecordsetBrowser::SetHint(const CString& sql, int column, const CString& field)
{
    m_strHintSql = sql;
    m_nHintCol = column;
    m_strHintField = field;
}

BOOL CDlgRecordsetBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The bar comes first because CreateList starts the list below m_nBarHeight, which is measured
    // here.
    CreateToolBar();
    if (!CreateList())
        return TRUE;
    CViewRequest request;
    request.m_nKind = CViewRequest::KIND_RECORD_LIST;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    CString sql = m_strSql;
    // The mark is cut off before the text is used as SQL, in either case: "SELECT * FROM T//R"
    // opens "SELECT * FROM T" read-only.
    if (sql.Right(3).CompareNoCase(kBrowserReadOnlyMark) == 0) {
        sql = sql.Left(sql.GetLength() - 3);
        request.m_nOpenOptions = CViewRequest::OPEN_READ_ONLY;
    }
    request.m_strSql = sql;
    request.m_strSource = sql;
    m_pList->OpenRequest(request);
    if (m_pList->CanEditRecords()) {
        // An editable list needs a master record to supply the linked values; without one its
        // units are locked and the hint is not passed on.
        if (SetupMasterLink())
            m_pList->SetHint(m_strHintSql, m_nHintCol, m_strHintField);
        else
            m_pList->LockAllUnits();
    }
    m_pList->SetFocus();
    SetWindowText(m_strCaption.IsEmpty() ? CString::FromUtf8(kBrowserCaption) : m_strCaption);
    UpdateToolBar();
    return FALSE;
}

BOOL CDlgRecordsetBrowser::CreateToolBar()
{
    CRect client;
    GetClientRect(&client);
    if (!m_wndReBar.Create(this, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, IDC_REBAR)
        || !m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                                  IDC_TOOLBAR))
        return FALSE;
    // The browse tool bar's pictures; without them the texts stand alone.
    m_wndToolBar.LoadToolBar(ResId::kBrowseToolBar);
    std::vector<UINT> ids;
    for (const BrowserButton& b : kBrowserButtons)
        ids.push_back(b.id);
    m_wndToolBar.SetButtons(ids.data(), int(ids.size()));
    for (int i = 0; i < int(std::size(kBrowserButtons)); ++i) {
        const BrowserButton& b = kBrowserButtons[i];
        if (!b.text)
            continue;
        m_wndToolBar.SetButtonInfo(i, b.id, TBBS_BUTTON, b.image);
        m_wndToolBar.SetButtonText(i, CString::FromUtf8(b.text));
    }
    m_wndToolBar.SetButtonWidth(kBrowserMinButton, kBrowserMaxButton);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndToolBar.SetOwner(this);
    CRect button;
    m_wndToolBar.GetItemRect(0, &button);
    m_wndReBar.AddBar(&m_wndToolBar, nullptr, RBBS_FIXEDBMP);
    REBARBANDINFO info;
    info.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    info.cxMinChild = UINT(button.Width());
    info.cyMinChild = UINT(button.Height());
    // Separators count as full buttons here: the 9 entries at 50 pixels each ask for 450.
    info.cx = info.cxIdeal = UINT(button.Width() * int(std::size(kBrowserButtons)));
    m_wndReBar.SetBandInfo(0, info);
    // As tall as its band, which holds the buttons with their labels whole.
    CRect band;
    if (m_wndReBar.GetRect(0, &band))
        m_nBarHeight = std::max(kBarHeight, int(band.bottom));
    m_wndReBar.MoveWindow(CRect(0, 0, client.Width(), m_nBarHeight));
    return TRUE;
}

// The list in the place of the hidden static, in a document of its own that
// borrows the owner's database.
BOOL CDlgRecordsetBrowser::CreateList()
{
    CWnd* place = GetDlgItem(IDC_LIST_PLACE);
    if (!place || !m_pOwnerDoc || !m_pOwnerDoc->GetDatabase())
        return FALSE;
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Moves only the top edge, and only downwards: a place starting at 20 under a bar 44 high
    // starts at 44. The cast gives std::max two arguments of one type.
    rect.top = std::max(rect.top, decltype(rect.top)(m_nBarHeight));
    place->ShowWindow(SW_HIDE);
    m_pListDoc = new CZarnDoc;
    m_pListDoc->m_bAutoDelete = TRUE;
    m_pListDoc->SetDatabase(m_pOwnerDoc->GetDatabase());
    auto* list = new CRecListForm;
    list->SetOwnerDoc(m_pOwnerDoc);
    CCreateContext context;
    context.m_pCurrentDoc = m_pListDoc;
    if (!list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
                      rect, this, IDC_LIST, &context)) {
        delete list;
        // The database belongs to the owner document, so it is detached before this document is
        // deleted.
        m_pListDoc->DetachDatabase();
        delete m_pListDoc;
        m_pListDoc = nullptr;
        return FALSE;
    }
    m_pList = list;
    return TRUE;
}

// The source table of the master's first field names the table to link. A master that can be
// updated is taken at that; otherwise every further field must come from the same table, and one
// from elsewhere ends the attempt. The values are those of the master's current record, paired by
// index with the names, and the table's field 0 is left out of both. A FALSE, errors included,
// makes OnInitDialog lock the list.
BOOL CDlgRecordsetBrowser::SetupMasterLink()
{
    if (!m_pList || !m_pMaster || !m_pOwnerDoc)
        return FALSE;
    CMsgBatch batch;
    try {
        CDaoFieldInfo info;
        m_pMaster->GetFieldInfo(0, info, AFX_DAO_SECONDARY_INFO);
        const CString table = info.m_strSourceTable;
        // Records the master cannot change may still be its table's alone.
        if (!m_pMaster->CanUpdate())
            for (int f = 1; f < m_pMaster->GetFieldCount(); ++f) {
                m_pMaster->GetFieldInfo(f, info, AFX_DAO_SECONDARY_INFO);
                if (info.m_strSourceTable.CompareNoCase(table) != 0)
                    return FALSE;
            }
        const CStringArray* fields = m_pOwnerDoc->GetTableFields(table);
        if (!fields)
            return FALSE;
        CStringArray names;
        std::vector<COleVariant> values;
        for (int i = 1; i < fields->GetSize(); ++i) {
            names.Add((*fields)[i]);
            values.push_back(m_pMaster->GetFieldValue((*fields)[i].GetString()));
        }
        m_pList->SetupLink(table, names, values);
        return TRUE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(LoadStringById(kBrowserOutOfMemory), MB_OK);
    }
    return FALSE;
}

// Puts each list command to the list as a trial update and copies the answer to its button.
// Without a list they are all disabled.
void CDlgRecordsetBrowser::UpdateToolBar()
{
    if (!m_wndToolBar.GetSafeHwnd())
        return;
    RespondButtonLeftAlone respond;
    for (UINT id : kBrowserListCommands) {
        CTestCmdUI state;
        state.m_nID = id;
        if (m_pList)
            state.DoUpdate(m_pList, FALSE);
        const BOOL enabled = m_pList && state.m_bEnabled;
        const int index = m_wndToolBar.CommandToIndex(id);
        const UINT style = m_wndToolBar.GetButtonStyle(index);
        const UINT wanted = enabled ? style & ~TBBS_DISABLED : style | TBBS_DISABLED;
        // Runs on every idle pass, so a button is touched only when its state has changed.
        if (wanted != style)
            m_wndToolBar.SetButtonStyle(index, wanted);
    }
}

BOOL CDlgRecordsetBrowser::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (m_pList && IsBrowserListCommand(id)) {
        // SendMessage returns after the list has handled the command, so the refresh that follows
        // sees the new state.
        m_pList->SendMessage(WM_COMMAND, id, 0);
        UpdateToolBar();
        return TRUE;
    }
    if (id == Cmd::kCloseBrowse) {
        // Leaves by way of OnCancel so that a pending row is settled first.
        OnCancel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// A FALSE from SettlePendingRow keeps the dialog open with its row.
void CDlgRecordsetBrowser::OnCancel()
{
    // A typed row is committed, or dropped in dialog 375, before the list goes.
    if (m_pList && !m_pList->SettlePendingRow())
        return;
    CDialog::OnCancel();
}

LRESULT CDlgRecordsetBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The modal loop sends this message when its queue runs empty, which keeps the buttons in step
    // with moves made inside the list itself.
    if (message == WM_KICKIDLE)
        UpdateToolBar();
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgRecordsetBrowser::OnDestroy()
{
    // The record set is closed while its document still has the database; detaching comes after.
    if (m_pList)
        m_pList->CloseRecordset();
    // The list's window goes after ours and takes its document with it; the
    // owner's database stays open.
    if (m_pListDoc)
        m_pListDoc->DetachDatabase();
    // Cleared because the list and its document are about to go; the tests on m_pList then keep
    // late messages away from it.
    m_pList = nullptr;
    m_pListDoc = nullptr;
    CDialog::OnDestroy();
}

void InstallRecordsetBrowser()
{
    // The setters come before DoModal, since OnInitDialog reads the caption, hint and master.
    SetRecordsetBrowser([](const RecordsetBrowserRequest& request) {
        CDlgRecordsetBrowser dlg(request.doc, request.sql);
        dlg.SetCaption(request.caption);
        dlg.SetHint(request.hintSql, request.hintColumn, request.hintField);
        dlg.SetMaster(request.master);
        dlg.DoModal();
    });
}
