/*
 * Turns a navigator request into a call on the browse shell or the browse form view. The pending
 * row is settled and the shell hosts the view for the kind before anything opens, and a refusal at
 * either step ends the request with 0. Record lists and trend charts then go through the shell,
 * while the other sources go to the form view. Without a shell only the browse form can still
 * open.
 */
#include "app/NavigatorHost.h"

#include "analysis/DlgQueryParams.h"
#include "analysis/DlgRptWithExtra.h"
#include "view/ZarnView.h"
#include "project/IBrowseShell.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"

namespace {

constexpr int kSavedQueryKind = 0x1000;

// The parameter values a statement came with, or those of a stored query's
// parameters typed into the parameter dialog; FALSE when it was cancelled.
BOOL ParameterValues(const NavigatorRequest& request, CStringArray& names, CStringArray& values)
{
    // With no parameters both arrays stay empty and the caller goes on without a dialog.
    if (request.paramNames.empty())
        return TRUE;
    if (!request.paramValues.empty()) {
        // Names and values are paired by position up to the shorter list: three names with two
        // values give two pairs, and the third name is dropped.
        for (size_t i = 0; i < request.paramNames.size() && i < request.paramValues.size(); ++i) {
            names.Add(request.paramNames[i]);
            values.Add(request.paramValues[i]);
        }
        return TRUE;
    }
    CDlgQueryParams dialog(request.titleName);
    for (const CString& name : request.paramNames)
        dialog.m_aParamNames.Add(name);
    dialog.m_aParamTypes = request.paramTypes;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    names.Copy(dialog.m_aNames);
    values.Copy(dialog.m_aValues);
    return TRUE;
}

} // namespace

// Fills only the fields listed here, so anything else in `out` keeps its value; OpenRequest()
// passes a fresh request each time. The statement for browsing and the one for the list travel
// separately, in m_strBrowseSql and m_strSql.
void CNavigatorHost::MakeViewRequest(const CZarnDoc& doc, const NavigatorRequest& request, CViewRequest& out)
{
    out.m_nKind = request.view;
    out.m_strQueryName = request.storedQueryName;
    out.m_strTreeItem = request.designQueryName;
    out.m_strExtra = doc.GetSetPath();
    out.m_strProjectPath = doc.GetDatabaseProjectPath();
    out.m_strBrowseSql = request.sql;
    out.m_strSource = request.sourceName;
    out.m_strCondition = request.condition;
    out.m_strTitle = request.titleName;
    out.m_nSourceKind = request.sourceKind;
    out.m_nOpenOptions = request.openOptions;
    out.m_strSql = request.listSql;
    // A table asked with a condition stays a table: its condition is in the request.
    out.m_nSourceIsView = request.sourceKind == NavigatorRequest::kSourceView ? 1 : 0;
    out.m_nFromTree = request.designQuery;
    out.m_nAppend = request.append;
}

int CNavigatorHost::OpenRequest(CZarnDoc* doc, const NavigatorRequest& request)
{
    if (!doc)
        return 0;
    // Another object takes the place of the form: its unsaved row is settled first.
    if (auto* shown = dynamic_cast<CZarnView*>(doc->GetBrowseFormView()); shown && !shown->SettlePendingRow())
        return 0;
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    if (shell && !shell->HostViewForKind(request.view))
        return 0;
    if (request.view == NavigatorRequest::kRecordGrid) {
        if (!shell)
            return 0;
        int opened = 0;
        // Both tests are needed: a query source without a path cannot be opened by name and is
        // built from the request's statement below.
        if (request.sourceKind == NavigatorRequest::kSourceQuery && !request.objectPath.IsEmpty()) {
            // A saved record list, by its full name.
            opened = shell->OpenSavedRecordList(request.objectPath, TRUE) ? 1 : 0;
        } else {
            CStringArray names, values;
            // Cancelling the parameter dialog leaves here, before the query text is cleared.
            if (!ParameterValues(request, names, values))
                return 0;
            CViewRequest list;
            MakeViewRequest(*doc, request, list);
            opened = shell->OpenRecordList(list, TRUE, &names, &values) ? 1 : 0;
        }
        shell->ClearQueryText();
        return opened;
    }
    if (request.view == NavigatorRequest::kTrendView) {
        const int opened = shell && shell->OpenSavedTrend(request.objectPath) ? 1 : 0;
        if (shell)
            shell->ClearQueryText();
        return opened;
    }
    // Looked up again because hosting the view for the kind above may have changed which form view
    // the document has.
    auto* view = dynamic_cast<CZarnView*>(doc->GetBrowseFormView());
    if (!view || request.view != NavigatorRequest::kBrowseForm)
        return 0;
    int result = 0;
    if (request.sourceKind == NavigatorRequest::kSourceQuery) {
        result = view->OpenSavedQuery(kSavedQueryKind, request.objectPath, 1);
    } else if (request.sourceKind == NavigatorRequest::kSourceStatistics) {
        CString condition = request.condition;
        // The user is asked only when the request brings no condition of its own; cancelling opens
        // nothing.
        if (condition.IsEmpty() &&
            !view->AskExtraCondition(request.sourceName, CDlgRptWithExtra::kStatistics, condition))
            return 0;
        result = view->OpenStatisticsItem(request.sourceName, condition, 1);
    } else if (request.sourceKind == NavigatorRequest::kSourceEvent) {
        // Events and views are opened by their source name alone, without a CViewRequest. A view
        // that comes from a design query fails the next test and takes the last branch with the
        // tables.
        result = view->OpenEventItem(request.sourceName, 1);
    } else if (request.sourceKind == NavigatorRequest::kSourceView && !request.designQuery) {
        result = view->OpenQueryItem(request.sourceName, request.openOptions, 1, 0);
    } else {
        CViewRequest browse;
        MakeViewRequest(*doc, request, browse);
        result = view->OpenBrowseForm(browse, 1);
    }
    if (shell)
        shell->ClearQueryText();
    // The view takes the focus whatever `result` says, so a failed opening also ends with the
    // keyboard in the form.
    if (view->GetSafeHwnd())
        view->SetFocus();
    return result;
}
