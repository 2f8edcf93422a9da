// The runtime's answers to what the project document asks of the program:
// the main frame's query box and status bar, the application's recent lists,
// options and remembered folder, and the hosted view.
#pragma once

#include "project/IBrowseShell.h"

class CZarnApp;

// Lets the project document reach the user interface through IBrowseShell alone, without knowing
// the frame or application classes. It owns nothing it talks to.
class CBrowseShell : public IBrowseShell {
public:
    explicit CBrowseShell(CZarnApp& app) : m_app(app) {}

    void GetQueryTexts(CStringArray& texts) override;
    void SetQueryTexts(const CStringArray& texts) override;
    void ClearQueryText() override;
    void SetQueryText(const CString& text) override;
    void SetStatusText(int pane, const CString& text) override;
    void AddRecentDatabase(const CString& path) override;
    void AddRecentDatabaseSet(const CString& path) override;
    CString TakeRecentDatabase(int index) override;
    CString TakeRecentDatabaseSet(int index) override;
    void RemoveRecentDatabase(int index) override;
    BOOL IsRecentDatabaseListEmpty() override;
    BOOL IsRecentSetListEmpty() override;
    CString GetOpenFolder() override;
    void SetOpenFolder(const CString& folder) override;
    int MaxReservedQueryCount() override;
    int MaxPopupMenuItemsInQuery() override;
    // TRUE only when the frame is browsing and could supply a view of that kind.
    BOOL HostViewForKind(int kind) override;
    // The two parameter arrays are optional and are handed on as pointers, null included.
    BOOL OpenRecordList(CViewRequest& request, BOOL addToHistory, const CStringArray* paramNames = nullptr,
                        const CStringArray* paramValues = nullptr) override;
    BOOL OpenSavedRecordList(const CString& name, BOOL addToHistory) override;
    BOOL OpenSavedTrend(const CString& name) override;
    BOOL OpenTrendRequest(CViewRequest& request) override;
    CString GetShownTrendName() override;
    void ResetShownTrend() override;
    // An int rather than a BOOL, because -1 means that the frame is absent or not in browse mode.
    int IsHostedViewShowingQuery() override;
    BOOL AskCrossStatistics(CZarnDoc* doc, CString& statement) override;

private:
    // A reference, so the application object must outlive this one. The main frame is not stored
    // beside it, since it may not exist when the shell is made.
    CZarnApp& m_app;
};
