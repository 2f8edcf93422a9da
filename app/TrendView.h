// The trend chart that browse mode hosts (kind 48). In its least form it is
// an empty white view: it takes no definition and builds no chart, so the
// frame's switching, routing and closing have a real view to work with.
#pragma once

#include "platform/ui/View.h"

class CDlgTrendDef;

class CTrendView : public CView {
    DECLARE_DYNCREATE(CTrendView)

public:
    CTrendView() = default;

    // No definition is kept: there is nothing to save.
    void SaveTrendIfModified() { ++m_nSaveChecks; }
    int GetSaveChecks() const { return m_nSaveChecks; }
    void ResetDefinition() { Invalidate(); }
    // No definition is taken and no chart built: FALSE and 0.
    BOOL TakeDefinition(CDlgTrendDef* dlg, int saveFirst, int checkName);
    int BuildChart(int recordRequest);

    void OnDraw(CDC* pDC) override;

private:
    int m_nSaveChecks = 0;
};
