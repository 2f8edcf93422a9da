/*
 * Edits the trend chart's settings in public fields that start with defaults. Check boxes, numbers
 * and the grid style travel through DoDataExchange, but a chosen colour goes straight into its
 * field in OnColourChosen, so it stays there even after Cancel. The colour controls have
 * consecutive ids, which tie each combo in m_colours to its field through ColourOf.
 */
#include "dialogs/DlgParamForTrend.h"

namespace {

// The order must match the values of m_nGridStyle, because DDX_CBIndex exchanges the bare list
// index.
const char* const kTrendGridStyles[] = {"实线", "线状虚线", "点状虚线", "点划线", "点点划线", "无"};

} // namespace

CDlgParamForTrend::CDlgParamForTrend(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_param_for_trend.txt");
    MapNotifyRange(CBN_SELCHANGE, IDC_GRID_COLOUR, IDC_Y_AXIS_COLOUR, &CDlgParamForTrend::OnColourChosen);
}

COLORREF* CDlgParamForTrend::ColourOf(int id)
{
    switch (id) {
    case IDC_GRID_COLOUR: return &m_crGrid;
    case IDC_LINE_COLOUR: return &m_crLine;
    case IDC_FONT_COLOUR: return &m_crFont;
    case IDC_X_AXIS_COLOUR: return &m_crXAxis;
    case IDC_Y_AXIS_COLOUR: return &m_crYAxis;
    default: return nullptr;
    }
}

BOOL CDlgParamForTrend::OnInitDialog()
{
    // The combos are filled before the base call, whose data exchange selects the grid style and
    // needs the entries to exist.
    for (int i = 0; i < 5; ++i)
        if (m_colours[i].SubclassDlgItem(UINT(IDC_GRID_COLOUR + i), this)) {
            m_colours[i].FillColors();
            m_colours[i].SetCurSel(m_colours[i].FindColor(*ColourOf(IDC_GRID_COLOUR + i)));
        }
    if (m_styles.SubclassDlgItem(IDC_GRID_STYLE, this))
        for (const char* style : kTrendGridStyles)
            m_styles.AddString(CString::FromUtf8(style));
    return CDialog::OnInitDialog();
}

void CDlgParamForTrend::OnColourChosen(UINT id)
{
    // Id 1450, for example, gives box 2 and, through ColourOf, m_crFont.
    CColorCombo& box = m_colours[id - IDC_GRID_COLOUR];
    if (box.GetCurSel() >= 0)
        *ColourOf(int(id)) = box.GetSelectedColor();
}

void CDlgParamForTrend::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SHOW_MAX, m_bShowMax);
    DDX_Check(pDX, IDC_SHOW_MIN, m_bShowMin);
    DDX_CBIndex(pDX, IDC_GRID_STYLE, m_nGridStyle);
    DDX_Text(pDX, IDC_X_STEP, m_nXStep);
    DDV_MinMaxInt(pDX, m_nXStep, kMinXStep, kMaxXStep);
    DDX_Text(pDX, IDC_UNIT_WIDTH, m_nUnitWidth);
    DDV_MinMaxInt(pDX, m_nUnitWidth, kMinUnitWidth, kMaxUnitWidth);
    DDX_Text(pDX, IDC_LINE_WIDTH, m_fLineWidth);
    double width = m_fLineWidth;
    DDV_MinMaxDouble(pDX, width, kMinLineWidth, kMaxLineWidth);
    DDX_Check(pDX, IDC_HIDE_X_GRID, m_bHideXGrid);
}
