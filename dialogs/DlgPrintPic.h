// The print-picture dialog (468 "打印图像"): printer, orientation, margins in
// centimetres and the scale in percent of the one picture printed on its
// own page. A preview shows the page with the margins dotted and the picture
// placed; dragging the margin lines moves the picture, dragging its right
// and bottom edges sizes it. 适应页面 and 满幅 size the picture to the page
// inside the margins.
#pragma once

#include "dialogs/DrawnControl.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDlgPrintPic : public CDialog {
public:
    enum { IDD = 468 };
    enum Orientation { kNoOrientation = -1, kPortrait = 0, kLandscape = 1 };
    enum ScaleMode { kNoScaleMode = -1, kRestore = 0, kFitPage = 1, kFill = 2 };
    enum DragMode { kResize = 0, kMove = 1 };

    static constexpr int IDC_PRINTER = 1461;
    static constexpr int IDC_PRINTER_NAME = 1622;
    static constexpr int IDC_PAPER_NAME = 1623;
    static constexpr int IDC_PORTRAIT = 1482;
    static constexpr int IDC_LANDSCAPE = 1607;
    static constexpr int IDC_LEFT = 1194;
    static constexpr int IDC_RIGHT = 1195;
    static constexpr int IDC_TOP = 1196;
    static constexpr int IDC_BOTTOM = 1197;
    static constexpr int IDC_SCALE_X = 1198;
    static constexpr int IDC_SCALE_Y = 1199;
    static constexpr int IDC_RESTORE = 1483;
    static constexpr int IDC_FIT_PAGE = 1608;
    static constexpr int IDC_FILL = 1609;
    static constexpr int IDC_PREVIEW = 1090;
    static constexpr int IDC_INFO = 1332;
    static constexpr int kPreviewInset = 7;

    explicit CDlgPrintPic(CWnd* pParent = nullptr);

    // Percent scales that make the picture as wide (cx) and as high (cy) as
    // the page inside the margins.
    static CSize PageScales(int paperWidth, int paperHeight, double left, double right, double top, double bottom,
                            int dpiX, int dpiY, int pictureWidth, int pictureHeight);

    int m_nOrientation = kNoOrientation;
    double m_dLeft = 2.54;
    double m_dRight = 2.54;
    double m_dTop = 2.54;
    double m_dBottom = 2.54;
    int m_nScaleMode = kNoScaleMode;
    double m_dScaleX = 100;
    double m_dScaleY = 100;

    // Set by the caller before opening: the paper for the program's
    // orientation in tenths of a millimetre, the screen's pixels per inch
    // and the picture's size in pixels.
    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    BOOL m_bLandscape = FALSE;
    int m_nDpiX = 96;
    int m_nDpiY = 96;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    // The picture previewed: a BMP file image (a picture whose header does
    // not hold together is not drawn).
    void SetPicture(const BYTE* image, size_t size);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The preview's geometry in its own pixels, after the last layout.
    double GetPreviewScale() const { return m_dPreviewScale; }
    const CRect& GetPageRect() const { return m_rcPage; }
    const CRect& GetMarginRect() const { return m_rcMargin; }
    const CRect& GetPictureRect() const { return m_rcPicture; }
    // The mouse over the preview, as its window gets it.
    void PreviewMouse(UINT message, UINT flags, CPoint point);
    // The radios and the information text brought up to date (done when idle).
    void UpdateStateAndInfo();

private:
    void OnRestore();
    void OnFitPage();
    void OnFill();
    void OnPortrait();
    void OnLandscape();
    void OnPrinter();
    void OnNumberChanged();
    void SetOrientation(BOOL landscape);
    CSize ScalesForTypedMargins();
    void ShowScales(int x, int y);
    void ShowPrinter();

    // Preview geometry and drawing.
    void LayoutPage();
    void ComputeMarginRect();
    void ComputePictureRect();
    void DrawPreview(CDC* dc);
    void RedrawPreview();
    // The cursor for a point of the preview; sets the drag mode.
    HCURSOR ChooseCursor(CPoint point);
    void Drag(CPoint point);
    CString InfoText() const;

    std::vector<BYTE> m_picture;
    CDrawnControl m_preview;
    double m_dPreviewScale = 0;
    CRect m_rcPage;
    CRect m_rcMargin;
    CRect m_rcPicture;
    int m_nDragMode = kResize;
    UINT m_nCursor = 0; // the IDC_ shape chosen last
    bool m_bDragging = false;
    BOOL m_bRedraw = TRUE;
    bool m_bFitDisabled = false;
    bool m_bLoading = false;
};
