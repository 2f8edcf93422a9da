// The print preview that browse mode shows in place of its hosted view. In
// its least form it keeps the view it previews, shows an empty page and
// closes (the pages themselves come with printing); closing ends the frame's
// browse preview.
#pragma once

#include "platform/ui/View.h"

class CZarnPreviewView : public CView {
    DECLARE_DYNCREATE(CZarnPreviewView)

public:
    CZarnPreviewView();
    void SetPrintView(CView* view) { m_pPrintView = view; }
    CView* GetPrintView() const { return m_pPrintView; }
    void OnDraw(CDC* pDC) override;

private:
    void OnPreviewClose();

    CView* m_pPrintView = nullptr;
};
