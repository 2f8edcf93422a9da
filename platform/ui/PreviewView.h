// CPreviewView: the print preview. It shows one page of a view's print job
// at a time, drawn on demand through the same CDC calls as printing (a DC
// that reports the printer's resolution), so any page may be shown in any
// order. A bar above it holds 打印, 上一页, 下一页 and 关闭.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <memory>

class CView;
class CPrintSetup;
class QImage;

// The preview bar's commands.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300; // 58112
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304; // 58116

class CPreviewView : public CWnd {
public:
    CPreviewView();
    ~CPreviewView() override;

    // Prepares the view's job as a preview on the current printer's page
    // (the info's settings are kept): OnPreparePrinting, then
    // OnBeginPrinting. FALSE when the view refuses or there is no printer.
    BOOL SetPrintView(CView* view, const CPrintInfo& info, CPrintSetup* printer = nullptr);
    CView* GetPrintView() const { return m_pPrintView; }
    CPrintInfo* GetPrintInfo() { return &m_info; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // Shows page n (clamped to the job's range).
    void GotoPage(UINT page);
    // Draws page n into image (its width is the page width): 0 when the
    // job ends before it.
    BOOL RenderPage(UINT page, QImage* image);
    // Draws page n as the sheet of paper shows it: the image is the whole
    // sheet, the printable area at the printer's offset on it.
    BOOL RenderSheet(UINT page, QImage* sheet);
    // Creates the window over parent's client area, which it keeps covering
    // as that changes; without the bar when the parent's frame shows the
    // preview's commands.
    BOOL CreateOver(CWnd* parent, BOOL withBar = TRUE);
    // Ends the job (the view's OnEndPrintPreview) and destroys the window;
    // the onClosed handler then runs.
    virtual void OnPreviewClose();
    // The print button: the default closes the preview.
    virtual void OnPreviewPrint();
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void PostNcDestroy() override;

private:
    void EndJob();

    CView* m_pPrintView = nullptr;
    CPrintInfo m_info;
    DeviceInfo m_printer;
    UINT m_nCurrentPage = 1;
    BOOL m_bJobOpen = FALSE;
    std::function<void()> m_onClosed;
    QWidget* m_pBar = nullptr;
    int m_nBarHeight = 0;
};
