// The form view in browse mode: opening a view request as a form, closing
// it, and building the requests of the navigator's queries, statistics and
// events.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "analysis/DlgRptWithExtra.h"
#include "analysis/ReadableTables.h"
#include "app/MainFrame.h"
#include "recview/RecordsetView.h"
#include "trend/TrendView.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "explorer/NavigatorRequest.h"
#include "forms/DataViewForm.h"
#include "forms/DesignTemplateCache.h"
#include "forms/TableListForm.h"
#include "forms/EventForm.h"
#include "forms/StatForm.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr UINT IDS_NO_VIEW_IN_QUERY = 407; // "查询描述中没有指明视图。不能创建查询。"
// The row height the browse form is laid out with, to fit its rows to the view.
constexpr int kBrowseRowHeight = 24;

CMainFrame* BrowseFrame()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

} // namespace

BOOL CZarnView::AskExtraCondition(const CString& name, int itemKind, CString& condition)
{
    CDlgRptWithExtra dialog(GetDocument(), name, itemKind, this);
    if (!dialog.HasFields())
        return TRUE;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    condition = JoinConditionLines(dialog.m_strCondition);
    return TRUE;
}

int CZarnView::OpenBrowseForm(const CViewRequest& request, int historyFlag)
{
    return OpenRequestForm(request, historyFlag, CViewRequest::SOURCE_TABLE);
}

int CZarnView::OpenStatisticsForm(const CViewRequest& request, int historyFlag)
{
    return OpenRequestForm(request, historyFlag, CViewRequest::SOURCE_STATISTICS);
}

int CZarnView::OpenEventForm(const CViewRequest& request, int historyFlag)
{
    return OpenRequestForm(request, historyFlag, CViewRequest::SOURCE_EVENT);
}

int CZarnView::OpenRequestForm(const CViewRequest& request, int historyFlag, int sourceKind)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    const BOOL browse = sourceKind == CViewRequest::SOURCE_TABLE;
    if (!browse && !doc->IsProjectOpen())
        return 0;
    if (request.IsSameAs(doc->GetCurrentRequest()) && m_pBrowseForm) {
        doc->ShowCurrentFormUpdateState();
        GoToNewRecordRowIfAsked(request);
        return 1;
    }
    // A table or view that cannot be shown in its design leaves the form
    // that is shown as it stands.
    const BOOL isView = request.m_nSourceIsView || request.m_nSourceKind == CViewRequest::SOURCE_VIEW;
    const BOOL sameProject =
        request.m_strProjectPath.IsEmpty() || request.m_strProjectPath == doc->GetDatabaseProjectPath();
    // The design is read once for the checks and the opening, again only
    // when the project changed it in between.
    CDesignTemplateCache design;
    if (browse && doc->IsProjectOpen() && sameProject &&
        (isView || CDataViewForm::HasDesign(*doc, request, &design))) {
        CMsgBatch batch;
        if (!CDataViewForm::CanOpen(*doc, request, &design))
            return 0;
    }
    if (browse && sameProject) {
        CMsgBatch batch;
        if (!MayReadRequest(*doc, request))
            return 0;
    }
    if (!SettlePendingRow())
        return 0;
    doc->SaveFormViewStates();
    doc->SaveFormColumnLayouts();
    doc->ClearCurrentRequest();
    // The designer's browse view starts without a project: a request naming
    // one opens it below, as any opening does.
    if (browse && !doc->IsProjectOpen() && request.m_strProjectPath.IsEmpty()) {
        doc->SetMainWindowTitle(CString());
        return 0;
    }
    CMsgBatch batch;
    // A form shows in the form view: the main frame hosts it again.
    if (CMainFrame* frame = BrowseFrame(); frame && frame->GetBrowseView() == this)
        frame->SetBrowseViewKind(CViewRequest::KIND_BROWSE);
    DropBrowseForms();
    doc->MarkModified(FALSE);
    CBusyAnimGuard busy;
    CWaitCursor wait;
    if (!doc->OpenProject(request.m_strExtra, request.m_strProjectPath)) {
        doc->SetMainWindowTitle(CString());
        return 0;
    }
    int result = 0;
    try {
        if (browse && !request.m_strSql.IsEmpty()) {
            result = 1; // the record list shows it
        } else {
            FormDC dc(this);
            CRect client;
            GetClientRect(&client);
            const int rows = client.Height() / kBrowseRowHeight - 2;
            // A table without a design item of its own shows as a list.
            if (browse && (isView || CDataViewForm::HasDesign(*doc, request, &design)))
                m_pBrowseForm = CDataViewForm::OpenRequest(*doc, this, dc, request, rows, &design);
            else if (browse)
                m_pBrowseForm = CTableListForm::OpenRequest(*doc, this, dc, request, rows);
            else if (sourceKind == CViewRequest::SOURCE_EVENT)
                m_pBrowseForm = CEventForm::OpenRequest(*doc, this, dc, request, rows);
            else
                m_pBrowseForm = CStatForm::OpenRequest(*doc, this, dc, request, rows);
            result = m_pBrowseForm != nullptr;
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(235);
    } catch (CException* e) {
        e->Delete();
    }
    if (!result) {
        DropBrowseForms();
        Invalidate();
        return 0;
    }
    ClearDocumentModified();
    if (historyFlag)
        doc->AddQueryHistory(request);
    doc->SetCurrentRequest(request);
    const BOOL titled = browse && !request.m_strTitle.IsEmpty();
    doc->SetMainWindowTitle(titled ? request.m_strTitle : request.m_strSource);
    GoToNewRecordRowIfAsked(request);
    // The pane may still speak of the form shown before.
    ShowFormUpdateState();
    // The rulers start where the form just placed stands.
    MoveRulerOrigin();
    Invalidate();
    return result;
}

void CZarnView::ShowFormUpdateState()
{
    if (m_pBrowseForm)
        m_pBrowseForm->ShowUpdatableState();
}

void CZarnView::GoToNewRecordRowIfAsked(const CViewRequest& request)
{
    if (!request.m_nAppend || !m_pBrowseForm || !m_pBrowseForm->CanAddRecord())
        return;
    FormDC dc(this);
    m_pBrowseForm->AppendNewRecord();
}

void CZarnView::CloseBrowseForm()
{
    CZarnDoc* doc = GetDocument();
    if (doc && m_pBrowseForm) {
        if (CDataViewForm* dataView = GetDataView()) {
            FormDC dc(this);
            dataView->EndEditing(0);
        }
        doc->SaveFormViewStates();
        doc->SaveFormColumnLayouts();
        DropBrowseForms();
        doc->ClearCurrentRequest();
        // The title named the form: it must not outlive it.
        doc->SetMainWindowTitle(CString());
        // The browse form's frame went with it.
        CTableForm::s_nUpdateCounter = 0;
    }
    Invalidate();
}

void CZarnView::DropBrowseForms()
{
    if (!m_pBrowseForm)
        return;
    // The drop buttons stood on the old form's cells: the next form shows its own.
    for (CSpinButton* button : {&m_inputAids->choiceSpin, &m_inputAids->calendarSpin})
        if (button->GetSafeHwnd())
            button->Hide();
    m_pBrowseForm = nullptr;
    if (CZarnDoc* doc = GetDocument())
        doc->ResetCurrentItem();
}

int CZarnView::OpenStatisticsItem(const CString& name, const CString& condition, int historyFlag)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_STATISTICS;
    request.m_strSource = name;
    request.m_strCondition = condition;
    request.m_strExtra = doc->GetSetPath();
    request.m_strProjectPath = doc->GetDatabaseProjectPath();
    return OpenStatisticsForm(request, historyFlag);
}

int CZarnView::OpenEventItem(const CString& name, int historyFlag)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_EVENT;
    request.m_strSource = name;
    request.m_strExtra = doc->GetSetPath();
    request.m_strProjectPath = doc->GetDatabaseProjectPath();
    return OpenEventForm(request, historyFlag);
}

int CZarnView::OpenQueryItem(const CString& queryName, int openOptions, int viewOnly, int rowCountOption)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    CMsgBatch batch;
    CViewRequest request;
    if (viewOnly) {
        request.m_nSourceKind = CViewRequest::SOURCE_VIEW;
        request.m_strSource = queryName;
        request.m_nSourceIsView = 1;
    } else {
        int row = -1;
        for (int at = 0; at + QueryRow::Width <= doc->GetQueryRows().GetSize(); at += QueryRow::Width)
            if (doc->GetQueryRows()[at + QueryRow::Name] == queryName) {
                row = at;
                break;
            }
        if (row < 0)
            return 0;
        CString extra;
        if (!doc->GetQueryRows()[row + QueryRow::CustomCondition].IsEmpty() &&
            !AskExtraCondition(queryName, CDlgRptWithExtra::kSavedQuery, extra))
            return 0;
        const CString& frame = doc->GetQueryRows()[row + QueryRow::Frame];
        const int bracket = frame.ReverseFind('[');
        const CString source = bracket >= 0 ? frame.Left(bracket) : frame;
        const CString frameKind = bracket >= 0 ? frame.Mid(bracket) : CString();
        // The extra condition is kept as typed: the engine refuses what the user may not read.
        const CString& own = doc->GetQueryRows()[row + QueryRow::Condition];
        CString condition = own.IsEmpty() ? extra : extra.IsEmpty() ? own : "(" + extra + ") AND (" + own + ")";
        request.m_strSource = source;
        request.m_strCondition = condition;
        if (frameKind == CString::FromUtf8("[表]")) {
            request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
            request.m_strBrowseSql = "SELECT * FROM [" + source + "]";
            if (!condition.IsEmpty())
                request.m_strBrowseSql += " WHERE " + condition;
            const CString& order = doc->GetQueryRows()[row + QueryRow::Order];
            if (!order.IsEmpty())
                request.m_strBrowseSql += " ORDER BY " + order;
        } else if (frameKind == CString::FromUtf8("[视图]")) {
            request.m_nSourceKind = CViewRequest::SOURCE_VIEW;
            request.m_nSourceIsView = 1;
        } else {
            return 0;
        }
    }
    if (request.m_strSource.IsEmpty()) {
        CMsgBatch::AddStringId(IDS_NO_VIEW_IN_QUERY);
        return 0;
    }
    request.m_strExtra = doc->GetSetPath();
    request.m_strProjectPath = doc->GetDatabaseProjectPath();
    request.m_nOpenTag = rowCountOption;
    request.m_nOpenOptions = openOptions;
    return OpenBrowseForm(request, 1);
}

// ---- the end of browse hosting -----------------------------------------------------------

void CZarnView::SetBrowseState(std::unique_ptr<CPrintPreviewState> state) { m_pBrowseState = std::move(state); }

BOOL CZarnView::CloseBrowseHost(CFrameWnd* frame)
{
    auto* main = dynamic_cast<CMainFrame*>(frame);
    if (!main)
        return TRUE;
    CZarnDockWnd* dock = main->GetProjectWindow();
    if (CView* list = main->GetRecordList()) {
        if (dock)
            dock->ForgetView(list);
        list->DestroyWindow();
        main->ForgetRecordList();
    }
    if (CView* trend = main->GetTrendView()) {
        if (dock)
            dock->ForgetView(trend);
        trend->DestroyWindow();
        main->ForgetTrendView();
    }
    if (auto* view = dynamic_cast<CZarnView*>(main->GetBrowseView()))
        view->EndBrowseHosting(main);
    return TRUE;
}

void CZarnView::EndBrowseHosting(CFrameWnd* frame)
{
    auto* main = dynamic_cast<CMainFrame*>(frame);
    if (!main)
        return;
    main->SetBrowseMode(FALSE, m_pBrowseState.get());
    // The state goes with this view: what is needed of it is taken first.
    CView* previous = m_pBrowseState ? m_pBrowseState->pViewActiveOld : nullptr;
    if (previous && previous->GetSafeHwnd())
        if (CFrameWnd* own = previous->GetParentFrame()) {
            own->SetActiveView(nullptr);
            own->SetActiveView(previous);
        }
    if (main->GetActiveView() == this)
        main->SetActiveView(nullptr, FALSE);
    // Forgotten first: nothing asks the frame about a view half destroyed.
    main->ClearBrowseView();
    DestroyWindow();
    main->RecalcLayout();
    main->SetMessageText(UINT(0));
    main->UpdateWindow();
    if (auto* old = dynamic_cast<CZarnView*>(previous); old && old->GetSafeHwnd())
        if (CTableForm* form = old->GetCurrentForm()) {
            FormDC dc(old);
            form->EndUpdate();
        }
}
