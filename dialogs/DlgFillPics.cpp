#include "dialogs/DlgFillPics.h"

#include "platform/dao/DaoConstants.h"
#include "platform/ui/DataExchange.h"

namespace
{

constexpr int IDC_FILLPICS_NAME_CHECK = 1516;
constexpr int IDC_FILLPICS_NAME_FIELD = 1317;
constexpr int IDC_FILLPICS_KEEP_EXTENSION = 1318;
constexpr int IDC_FILLPICS_NUMBER_CHECK = 1517;
constexpr int IDC_FILLPICS_NUMBER_FIELD = 1319;
constexpr int IDC_FILLPICS_PREFIX = 1513;
constexpr int IDC_FILLPICS_START = 1514;
constexpr int IDC_FILLPICS_EMBED = 1624;
constexpr int kMaxEditChars = 20;

} // namespace

CDlgFillPics::CDlgFillPics(DWORD flags, const char* filter, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_files(TRUE, nullptr, nullptr, flags | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter, pParent)
{
}

INT_PTR CDlgFillPics::DoModal()
{
    if (m_files.DoModal() != IDOK)
        return IDCANCEL;
    return CDialog::DoModal();
}

BOOL CDlgFillPics::OnInitDialog()
{
    m_wndNameField.SubclassDlgItem(IDC_FILLPICS_NAME_FIELD, this);
    m_wndNumberField.SubclassDlgItem(IDC_FILLPICS_NUMBER_FIELD, this);
    for (int i = 0; i < m_textFields.GetSize(); ++i)
        for (int j = 0; j < m_fields.GetSize(); ++j)
            if (m_fields[j] == m_textFields[i])
                m_wndNameField.AddString(m_names[j]);
    for (int j = 0; j < m_names.GetSize(); ++j)
        m_wndNumberField.AddString(m_names[j]);
    m_nNameChoice = m_textFields.GetSize() > 0 ? 0 : -1;
    return CDialog::OnInitDialog();
}

void CDlgFillPics::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_FILLPICS_NAME_CHECK, m_bNameField);
    DDX_CBIndex(pDX, IDC_FILLPICS_NAME_FIELD, m_nNameChoice);
    DDX_Check(pDX, IDC_FILLPICS_KEEP_EXTENSION, m_bKeepExtension);
    DDX_Check(pDX, IDC_FILLPICS_NUMBER_CHECK, m_bNumberField);
    DDX_CBIndex(pDX, IDC_FILLPICS_NUMBER_FIELD, m_nNumberChoice);
    DDX_Text(pDX, IDC_FILLPICS_PREFIX, m_strPrefix);
    DDV_MaxChars(pDX, m_strPrefix, kMaxEditChars);
    DDX_Text(pDX, IDC_FILLPICS_START, m_strStart);
    DDV_MaxChars(pDX, m_strStart, kMaxEditChars);
    DDX_Radio(pDX, IDC_FILLPICS_EMBED, m_nLink);
}

int CDlgFillPics::GetNameField() const
{
    if (!m_bNameField || m_nNameChoice < 0 || m_nNameChoice >= m_textFields.GetSize())
        return -1;
    return int(m_textFields[m_nNameChoice]);
}

int CDlgFillPics::GetNumberField() const
{
    if (!m_bNumberField || m_nNumberChoice < 0 || m_nNumberChoice >= m_fields.GetSize())
        return -1;
    return int(m_fields[m_nNumberChoice]);
}
