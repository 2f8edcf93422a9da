// The print preview that browse mode shows in place of its hosted view. It
// holds the pages of the view's print job, drawn as printing draws them, and
// answers the frame's preview bar: 打印 closes it and prints with its
// settings, 下一页 and 上一页 turn the pages, 两页 and 一页 show two pages or
// one, 放大 and 缩小 zoom, 关闭 ends the frame's browse preview.
#pragma once

#include "platform/ui/View.h"

#include <memory>

class CCmdUI;
class CPreviewView;

class CZarnPreviewView : public CView {
    DECLARE_DYNCREATE(CZarnPreviewView)

public:
    CZarnPreviewView();
    ~CZarnPreviewView() override;
    void SetPrintView(CView* view) { m_pPrintView = view; }
    CView* GetPrintView() const { return m_pPrintView; }
    // Prepares the print view's job as a preview and shows its first page;
    // null when the view refuses. The job is the preview's own.
    CPreviewView* StartJob();
    CPreviewView* GetJob() const { return m_pJob.get(); }
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The job ends, and its window goes, before the view's own window.
    void OnDestroy() override;

private:
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnPageCommand(UINT nID);
    void OnUpdatePageCommand(CCmdUI* pCmdUI);

    CView* m_pPrintView = nullptr;
    std::unique_ptr<CPreviewView> m_pJob;
};
