// The print-picture dialog (468 "打印图像"): orientation, margins in
// centimetres and the scale in percent of the one picture printed on its
// own page. 适应页面 and 满幅 size the picture to the page inside the margins.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPrintPic : public CDialog {
public:
    enum { IDD = 468 };
    enum Orientation { kNoOrientation = -1, kPortrait = 0, kLandscape = 1 };
    enum ScaleMode { kNoScaleMode = -1, kRestore = 0, kFitPage = 1, kFill = 2 };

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

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnRestore();
    void OnFitPage();
    void OnFill();
    void OnPortrait();
    void OnLandscape();
    void SetOrientation(BOOL landscape);
    CSize ScalesForTypedMargins();
    void ShowScales(int x, int y);
};
