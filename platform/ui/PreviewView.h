// CPreviewView: the print preview. It shows one page of a view's print job,
// or two side by side, drawn on demand through the same CDC calls as
// printing (a DC that reports the printer's resolution), so any page may be
// shown in any order. Zoomed in, one page shows at two or four times the
// size that fits, and the arrow keys and the wheel move it. A bar above it
// holds 打印, 下一页, 上一页, 两页 (一页 while two show), 放大, 缩小 and 关闭.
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
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304; // 58116
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;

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
    // Shows page n (clamped to the job's range; with two pages shown, to the
    // last page but one).
    void GotoPage(UINT page);
    // The pages shown side by side: 1 or 2 (1 while zoomed in).
    UINT GetShownPages() const { return m_nZoom ? 1 : m_nPages; }
    // 0 fits the pages to the window; each step in doubles the size.
    int GetZoom() const { return m_nZoom; }
    // Whether a bar command applies now, and the text of the pages button.
    BOOL CanDoCommand(UINT id) const;
    // 两页 while one page shows when zoomed out, else 一页.
    const char* PagesButtonText() const;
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
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void PostNcDestroy() override;

private:
    void EndJob();
    void TogglePages();
    void SetZoom(int zoom);
    void ScrollBy(int dx, int dy);
    // The sheet's size on the screen for the current zoom and window.
    CSize SheetSize() const;
    // The pages' text, greying and checks on the preview's own bar.
    void UpdateBar();

    CView* m_pPrintView = nullptr;
    CPrintInfo m_info;
    DeviceInfo m_printer;
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoom = 0;
    CPoint m_ptScroll;
    BOOL m_bJobOpen = FALSE;
    std::function<void()> m_onClosed;
    QWidget* m_pBar = nullptr;
    int m_nBarHeight = 0;
};
