// What the document asks of the form view that shows its requests in browse
// mode: opening a request as a form, closing it, and whether it shows one.
// The form view implements it; the document finds it among its views.
#pragma once

#include "platform/core/Types.h"

class CViewRequest;

class IBrowseFormView {
public:
    virtual ~IBrowseFormView() = default;
    virtual int OpenBrowseForm(const CViewRequest& request, int historyFlag) = 0;
    virtual int OpenStatisticsForm(const CViewRequest& request, int historyFlag) = 0;
    virtual int OpenEventForm(const CViewRequest& request, int historyFlag) = 0;
    virtual void CloseBrowseForm() = 0;
    // The view shows a query: it has a current form.
    virtual BOOL IsShowingQuery() = 0;
    // Pane 2 of the status bar says whether the form shown takes edits.
    virtual void ShowFormUpdateState() = 0;
};
