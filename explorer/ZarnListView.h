// The definition list view of a document window (relations, queries and
// triggers as rows). In its least form it is an empty view the child frame
// can switch to; its rows come with the definition lists.
#pragma once

#include "platform/ui/View.h"

class CZarnListView : public CView {
    DECLARE_DYNCREATE(CZarnListView)

public:
    CZarnListView() = default;
    void OnDraw(CDC* pDC) override;
};
