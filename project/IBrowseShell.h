// What the project document asks of the program around it while it opens
// projects and keeps their environment: the query box of the browse bar, the
// status bar, the recent lists and options of the application, the tab strip
// of the project set and the view hosted for a request. The runtime's main
// frame installs it; without it the document asks nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class CViewRequest;
class CZarnDoc;

class IBrowseShell {
public:
    virtual ~IBrowseShell() = default;

    // The query box's list texts, first to last; replacing them clears the edit text.
    virtual void GetQueryTexts(CStringArray& texts) = 0;
    virtual void SetQueryTexts(const CStringArray& texts) = 0;
    virtual void ClearQueryText() = 0;
    virtual void SetQueryText(const CString& text) = 0;
    virtual void SetStatusText(int pane, const CString& text) = 0;

    // The application's recent lists.
    virtual void AddRecentDatabase(const CString& path) = 0;
    virtual void AddRecentDatabaseSet(const CString& path) = 0;
    virtual CString TakeRecentDatabase(int index) = 0;
    virtual CString TakeRecentDatabaseSet(int index) = 0;
    virtual void RemoveRecentDatabase(int index) = 0;
    virtual BOOL IsRecentDatabaseListEmpty() = 0;
    virtual BOOL IsRecentSetListEmpty() = 0;
    // The folder the open dialogs start in, and where the last choice was.
    virtual CString GetOpenFolder() = 0;
    virtual void SetOpenFolder(const CString& folder) = 0;

    // The history's limits from the options.
    virtual int MaxReservedQueryCount() = 0;
    virtual int MaxPopupMenuItemsInQuery() = 0;

    // Lets the main frame host the view for the request's kind; FALSE when it
    // cannot show that kind.
    virtual BOOL HostViewForKind(int kind) = 0;
    // The main frame's record list opens the request (a copy of it goes into
    // the history when asked), its parameters bound to the values given;
    // FALSE when nothing was opened.
    virtual BOOL OpenRecordList(CViewRequest& request, BOOL addToHistory, const CStringArray* paramNames = nullptr,
                                const CStringArray* paramValues = nullptr) = 0;
    // The main frame's record list opens the saved record list of that name.
    virtual BOOL OpenSavedRecordList(const CString& name, BOOL addToHistory) = 0;
    // The main frame's trend view builds the saved chart of that name.
    virtual BOOL OpenSavedTrend(const CString& name) = 0;
    // The main frame's trend view builds the chart a kind-48 history entry
    // carries; the entry becomes the chart's own.
    virtual BOOL OpenTrendRequest(CViewRequest& request) = 0;
    // The name of the chart browse mode shows (empty when none or unsaved),
    // and clearing that chart from the view.
    virtual CString GetShownTrendName() = 0;
    virtual void ResetShownTrend() = 0;
    // Whether the view browse mode hosts shows a query (a record list its
    // records, the form view a form); -1 outside browse mode.
    virtual int IsHostedViewShowingQuery() = 0;
    // The cross-statistics dialog over the document's database: FALSE on
    // cancel, else the statement it built.
    virtual BOOL AskCrossStatistics(CZarnDoc* doc, CString& statement) = 0;
};
