/*
 * Shows a multi-select file box with a panel of import options under it. The caller fills the
 * field arrays first; OnInitDialog turns them into two drop-down lists, DoDataExchange moves the
 * choices between controls and members, and the getters translate a list row back into a record
 * set index. The arrays must therefore stay unchanged until the getters have been read.
 */
#include "dialogs/DlgFillPics.h"

#include "dialogs/DlgOpenPic.h"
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
constexpr char kImportCaption[] = "导入";

} // namespace

CDlgFillPics::CDlgFillPics(DWORD flags, const char* filter, CWnd* pParent)
    : CFileBoxPanel(IDD),
      m_files(TRUE, nullptr, nullptr, flags | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter, pParent)
{
    SetHelpTopic("::/Web/dlg_fill_pics.txt");
    const CString caption = CString::FromUtf8(kImportCaption);
    m_files.SetTitle(caption);
    m_files.SetOkText(FileBoxOkText(caption));
    // This object is the panel and m_files the box that shows it, which is why DoModal runs
    // m_files.
    m_files.SetPanel(this);
    MapNotify(BN_CLICKED, IDC_FILLPICS_NAME_CHECK, &CDlgFillPics::OnNameCheck);
    MapNotify(BN_CLICKED, IDC_FILLPICS_NUMBER_CHECK, &CDlgFillPics::OnNumberCheck);
    MapNotify(CBN_SELCHANGE, IDC_FILLPICS_NUMBER_FIELD, &CDlgFillPics::OnNumberFieldChosen);
}

INT_PTR CDlgFillPics::DoModal()
{
    m_files.m_strInitialDir = m_strInitialDir;
    m_files.m_nFilterIndex = m_nFilterIndex;
    const INT_PTR result = m_files.DoModal();
    // Copied back whatever the result, so a cancelled box can change the filter index too.
    m_nFilterIndex = m_files.m_nFilterIndex;
    return result;
}

BOOL CDlgFillPics::OnInitDialog()
{
    m_wndNameField.SubclassDlgItem(IDC_FILLPICS_NAME_FIELD, this);
    m_wndNumberField.SubclassDlgItem(IDC_FILLPICS_NUMBER_FIELD, this);
    // Rows follow the order of m_textFields. With m_fields 2, 5, 7 named A, B, C and m_textFields
    // 5, 7, the list shows B, C, and row 1 means field 7. Each text field must occur exactly once
    // in m_fields, or the rows no longer line up with m_textFields.
    for (int i = 0; i < m_textFields.GetSize(); ++i)
        for (int j = 0; j < m_fields.GetSize(); ++j)
            if (m_fields[j] == m_textFields[i])
                m_wndNameField.AddString(m_names[j]);
    // Row j stands for m_names[j], m_fields[j] and m_daoTypes[j], so these three arrays must run
    // in parallel.
    for (int j = 0; j < m_names.GetSize(); ++j)
        m_wndNumberField.AddString(m_names[j]);
    m_nNameChoice = m_textFields.GetSize() > 0 ? 0 : -1;
    const BOOL result = CFileBoxPanel::OnInitDialog();
    GetDlgItem(IDC_FILLPICS_NAME_FIELD)->EnableWindow(m_bNameField);
    GetDlgItem(IDC_FILLPICS_KEEP_EXTENSION)->EnableWindow(m_bNameField);
    EnableNumberControls(m_bNumberField);
    // Must follow EnableNumberControls, which enables the prefix edit regardless of the field's
    // type.
    if (m_bNumberField)
        ApplyPrefixRule();
    return result;
}

void CDlgFillPics::OnNameCheck()
{
    const BOOL on = IsDlgButtonChecked(IDC_FILLPICS_NAME_CHECK);
    m_wndNameField.SetCurSel(on && m_wndNameField.GetCount() > 0 ? 0 : -1);
    m_wndNameField.EnableWindow(on);
    // A disabled box shouldn't stay ticked; switching the name field on again starts with the
    // extension off.
    if (!on)
        CheckDlgButton(IDC_FILLPICS_KEEP_EXTENSION, 0);
    GetDlgItem(IDC_FILLPICS_KEEP_EXTENSION)->EnableWindow(on);
}

void CDlgFillPics::OnNumberCheck()
{
    const BOOL on = IsDlgButtonChecked(IDC_FILLPICS_NUMBER_CHECK);
    EnableNumberControls(on);
    if (on) {
        m_wndNumberField.SetCurSel(m_wndNumberField.GetCount() > 0 ? 0 : -1);
        // SetCurSel from code sends no CBN_SELCHANGE, so the rule has to be applied here directly.
        ApplyPrefixRule();
        SetDlgItemText(IDC_FILLPICS_START, "0");
    } else {
        m_wndNumberField.SetCurSel(-1);
        SetDlgItemText(IDC_FILLPICS_PREFIX, "");
        SetDlgItemText(IDC_FILLPICS_START, "");
    }
}

void CDlgFillPics::OnNumberFieldChosen()
{
    ApplyPrefixRule();
}

void CDlgFillPics::ApplyPrefixRule()
{
    const int chosen = m_wndNumberField.GetCurSel();
    // With nothing selected GetCurSel gives -1, whole is false and the prefix stays editable.
    const bool whole = chosen >= 0 && chosen < m_daoTypes.GetSize()
                       && (m_daoTypes[chosen] == dbInteger || m_daoTypes[chosen] == dbLong);
    if (whole)
        SetDlgItemText(IDC_FILLPICS_PREFIX, "");
    GetDlgItem(IDC_FILLPICS_PREFIX)->EnableWindow(!whole);
}

void CDlgFillPics::EnableNumberControls(BOOL enable)
{
    m_wndNumberField.EnableWindow(enable);
    GetDlgItem(IDC_FILLPICS_PREFIX)->EnableWindow(enable);
    GetDlgItem(IDC_FILLPICS_START)->EnableWindow(enable);
}

void CDlgFillPics::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_FILLPICS_NAME_CHECK, m_bNameField);
    DDX_CBIndex(pDX, IDC_FILLPICS_NAME_FIELD, m_nNameChoice);
    DDX_Check(pDX, IDC_FILLPICS_KEEP_EXTENSION, m_bKeepExtension);
    DDX_Check(pDX, IDC_FILLPICS_NUMBER_CHECK, m_bNumberField);
    DDX_CBIndex(pDX, IDC_FILLPICS_NUMBER_FIELD, m_nNumberChoice);
    DDX_Text(pDX, IDC_FILLPICS_PREFIX, m_strPrefix);
    // DDV_MaxChars applies to the control exchanged last, so it has to come right after its own
    // DDX_Text. On saving, 20 characters pass and 21 are refused.
    DDV_MaxChars(pDX, m_strPrefix, kMaxEditChars);
    DDX_Text(pDX, IDC_FILLPICS_START, m_strStart);
    DDV_MaxChars(pDX, m_strStart, kMaxEditChars);
    // The radio value is the position in the group that starts at this id.
    DDX_Radio(pDX, IDC_FILLPICS_EMBED, m_nLink);
}

int CDlgFillPics::GetNameField() const
{
    // The check box takes precedence: when it is off the result is -1, even if a row is still
    // remembered.
    if (!m_bNameField || m_nNameChoice < 0 || m_nNameChoice >= m_textFields.GetSize())
        return -1;
    return int(m_textFields[m_nNameChoice]);
}

int CDlgFillPics::GetNumberField() const
{
    if (!m_bNumberField || m_nNumberChoice < 0 || m_nNumberChoice >= m_fields.GetSize())
        return -1;
    // Looks in m_fields, not m_textFields, since the number list offers all the fields.
    return int(m_fields[m_nNumberChoice]);
}
