// CNavigatorHost: how the running program shows what the navigator opens.
// The main frame hosts the view for the request's kind; the browse form
// view then opens the request through the document's services. Kinds the
// main frame cannot host yet open nothing.
#pragma once

#include "explorer/NavigatorRequest.h"

class CViewRequest;

class CNavigatorHost : public INavigatorHost {
public:
    int OpenRequest(CZarnDoc* doc, const NavigatorRequest& request) override;
    // The browse form's request for a table, a view or a design query.
    static void MakeViewRequest(const CZarnDoc& doc, const NavigatorRequest& request, CViewRequest& out);
};
