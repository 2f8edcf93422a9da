// The trend chart's display settings: five colours, the legend's extreme
// rows, the grid's line style, the bucket and legend widths and the line
// width, and whether vertical grid lines are hidden.
#pragma once

#include "dialogs/ColorCombo.h"
#include "platform/ui/Dialog.h"

class CDlgParamForTrend : public CDialog {
public:
    static constexpr UINT IDD = 358;
    static constexpr int IDC_GRID_COLOUR = 1448;
    static constexpr int IDC_LINE_COLOUR = 1449;
    static constexpr int IDC_FONT_COLOUR = 1450;
    static constexpr int IDC_X_AXIS_COLOUR = 1451;
    static constexpr int IDC_Y_AXIS_COLOUR = 1452;
    static constexpr int IDC_SHOW_MAX = 1443;
    static constexpr int IDC_SHOW_MIN = 1444;
    static constexpr int IDC_GRID_STYLE = 1446;
    static constexpr int IDC_X_STEP = 1441;
    static constexpr int IDC_UNIT_WIDTH = 1447;
    static constexpr int IDC_LINE_WIDTH = 1445;
    static constexpr int IDC_HIDE_X_GRID = 1612;
    // The ranges the chart accepts.
    static constexpr int kMinXStep = 2, kMaxXStep = 100;
    static constexpr int kMinUnitWidth = 30, kMaxUnitWidth = 300;
    static constexpr double kMinLineWidth = 0.1, kMaxLineWidth = 5.0;

    explicit CDlgParamForTrend(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    COLORREF m_crGrid = 0;
    COLORREF m_crLine = 0;
    COLORREF m_crFont = 0;
    COLORREF m_crXAxis = 0;
    COLORREF m_crYAxis = 0;
    int m_bShowMax = 1;
    int m_bShowMin = 1;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
    int m_nGridStyle = 0;
    int m_nXStep = 30;
    int m_nUnitWidth = 60;
    float m_fLineWidth = 1.5f;
    int m_bHideXGrid = 0;

private:
    void OnColourChosen(UINT id);
    COLORREF* ColourOf(int id);

    CColorCombo m_colours[5];
    CComboBox m_styles;
};
