/*
 * Offers a fixed list of type names and returns the chosen one as its index.
 */
#include "dialogs/DlgSetFieldType.h"

#include <iterator>

namespace {

// The position is the value stored in m_nType, so reordering or inserting names changes what
// existing numbers mean.
const char* const kTypeNames[] = {"文本", "字节", "整型", "长整型", "单精度型", "双精度型", "布尔", "日期",
                                  "货币", "备注", "格式文本", "图像", "OLE对象", "图元", "文档", "数值"};

} // namespace

CDlgSetFieldType::CDlgSetFieldType(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_set_field_type.txt");
}

BOOL CDlgSetFieldType::OnInitDialog()
{
    // The names must be in the box before the base class loads it, as the exchange selects by
    // index.
    m_types.SubclassDlgItem(IDC_TYPE, this);
    for (const char* name : kTypeNames)
        m_types.AddString(CString::FromUtf8(name));
    CDialog::OnInitDialog();
    GotoDlgCtrl(&m_types);
    return FALSE;
}

void CDlgSetFieldType::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_TYPE, m_nType);
    // No selection reads as -1 and is saved as 0, the first type.
    if (pDX->m_bSaveAndValidate && (m_nType < 0 || m_nType >= int(std::size(kTypeNames))))
        m_nType = 0;
}
