#include "dialogs/DlgChartType.h"

#include <iterator>

namespace {

const char* const kChartTypeNames[] = {"无", "直方图(单色)", "直方图(变色)", "立体直方图", "饼图", "带状图", "圆柱"};

} // namespace

CDlgChartType::CDlgChartType(int type, CWnd* pParent) : CDialog(IDD, pParent), m_nType(type) {}

BOOL CDlgChartType::OnInitDialog()
{
    m_types.SubclassDlgItem(IDC_TYPE, this);
    for (const char* name : kChartTypeNames)
        m_types.AddString(CString::FromUtf8(name));
    CDialog::OnInitDialog();
    GotoDlgCtrl(&m_types);
    return FALSE;
}

void CDlgChartType::DoDataExchange(CDataExchange* pDX)
{
    // A type the list does not hold shows no choice and stays as it was
    // unless one is chosen.
    int index = m_nType;
    DDX_CBIndex(pDX, IDC_TYPE, index);
    if (pDX->m_bSaveAndValidate && index >= 0 && index < int(std::size(kChartTypeNames)))
        m_nType = index;
}
