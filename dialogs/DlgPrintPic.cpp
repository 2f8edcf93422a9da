#include "dialogs/DlgPrintPic.h"

#include "platform/ui/DataExchange.h"

namespace
{

constexpr int IDC_PRINTPIC_PORTRAIT = 1700;
constexpr int IDC_PRINTPIC_LEFT = 1702;
constexpr int IDC_PRINTPIC_RIGHT = 1703;
constexpr int IDC_PRINTPIC_TOP = 1704;
constexpr int IDC_PRINTPIC_BOTTOM = 1705;
constexpr int IDC_PRINTPIC_RESTORE = 1706;
constexpr int IDC_PRINTPIC_SCALE_X = 1709;
constexpr int IDC_PRINTPIC_SCALE_Y = 1710;
constexpr double kMaxMargin = 100;
constexpr double kMaxScale = 9999;

} // namespace

CDlgPrintPic::CDlgPrintPic(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgPrintPic::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PRINTPIC_PORTRAIT, m_nOrientation);
    const struct {
        int id;
        double* value;
        double most;
    } numbers[] = {{IDC_PRINTPIC_LEFT, &m_dLeft, kMaxMargin},     {IDC_PRINTPIC_RIGHT, &m_dRight, kMaxMargin},
                   {IDC_PRINTPIC_TOP, &m_dTop, kMaxMargin},       {IDC_PRINTPIC_BOTTOM, &m_dBottom, kMaxMargin},
                   {IDC_PRINTPIC_SCALE_X, &m_dScaleX, kMaxScale}, {IDC_PRINTPIC_SCALE_Y, &m_dScaleY, kMaxScale}};
    for (const auto& n : numbers) {
        DDX_Text(pDX, n.id, *n.value);
        DDV_MinMaxDouble(pDX, *n.value, 0, n.most);
    }
    DDX_Radio(pDX, IDC_PRINTPIC_RESTORE, m_nScaleMode);
}
