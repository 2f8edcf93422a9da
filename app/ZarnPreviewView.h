// The print preview that browse mode shows in place of its hosted view. In
// its least form it keeps the view it previews and shows an empty page; the
// pages themselves come with printing.
#pragma once

#include "platform/ui/View.h"

class CZarnPreviewView : public CView {
    DECLARE_DYNCREATE(CZarnPreviewView)

public:
    CZarnPreviewView() = default;
    void SetPrintView(CView* view) { m_pPrintView = view; }
    CView* GetPrintView() const { return m_pPrintView; }
    void OnDraw(CDC* pDC) override;

private:
    CView* m_pPrintView = nullptr;
};
