/*
 * Sets new row heights or column widths for a selection, by one uniform size, by a ratio or by the
 * average. The list's first column holds the working result: the handlers write it through
 * ShowNewSizes, and OnOK reads it back from there before it rewrites the caller's array. m_bQuiet
 * silences the field and radio handlers while code itself changes texts, radios or focus. m_nWay
 * is 0 for uniform, 1 for ratio and -1 for neither.
 */
#include "dialogs/DlgRowColInSel.h"

#include "dialogs/UpDownField.h"
#include "platform/core/NumberParse.h"
#include "platform/core/UIntArray.h"

#include <cmath>
#include <numeric>

namespace {

enum : int {
    IDC_UNIFORM = 1061,
    IDC_RATIO = 1063,
    IDC_SIZE = 1064,
    IDC_FACTOR = 1066,
    IDC_AVERAGE = 1223,
    IDC_RESTORE = 1224,
    IDC_SIZES = 1067,
    IDC_LIST_LABEL = 1033,
};

constexpr int kMinSize = 5;
constexpr int kMaxSize = 500;
constexpr double kMinRatio = 0.05;
constexpr double kMaxRatio = 10.0;

const DWORD kHelpPopups[] = {IDC_UNIFORM, 1, IDC_RATIO, 2, IDC_SIZE, 3,  IDC_FACTOR, 4,        IDC_AVERAGE,   5,
                             IDC_RESTORE, 6, IDC_SIZES, 7, IDOK,     8,  IDCANCEL,   9, IDHELP_BUTTON, 10, 0, 0};

CString Utf8(const char* text) { return CString::FromUtf8(text); }

} // namespace

CDlgRowColInSel::CDlgRowColInSel(CUIntArray* sizes, const CUIntArray* rowNumbers, int rows, CWnd* pParent)
    : CDialog(IDD, pParent), m_pSizes(sizes), m_bRows(rows)
{
    SetHelpTopic("::/Web/dlg_row_col_in_sel.txt", kHelpPopups);
    // A copy, so the ratio, the average and Restore keep working from the sizes at opening.
    for (int i = 0; i < sizes->GetSize(); ++i)
        m_former.push_back(int((*sizes)[i]));
    if (rowNumbers)
        for (int i = 0; i < rowNumbers->GetSize(); ++i)
            m_rowNumbers.push_back(int((*rowNumbers)[i]));
    m_nUniform = m_former.empty() ? 0 : m_former.front();
    MapNotify(BN_CLICKED, IDC_UNIFORM, &CDlgRowColInSel::OnUniform);
    MapNotify(EN_SETFOCUS, IDC_SIZE, &CDlgRowColInSel::OnUniform);
    MapNotify(BN_CLICKED, IDC_RATIO, &CDlgRowColInSel::OnRatio);
    MapNotify(EN_SETFOCUS, IDC_FACTOR, &CDlgRowColInSel::OnRatio);
    MapNotify(EN_CHANGE, IDC_SIZE, &CDlgRowColInSel::OnUniformChange);
    MapNotify(EN_CHANGE, IDC_FACTOR, &CDlgRowColInSel::OnRatioChange);
    MapNotify(BN_CLICKED, IDC_AVERAGE, &CDlgRowColInSel::OnAverage);
    MapNotify(BN_CLICKED, IDC_RESTORE, &CDlgRowColInSel::OnRestore);
}

void CDlgRowColInSel::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FACTOR, m_fRatio);
    DDV_MinMaxDouble(pDX, m_fRatio, kMinRatio, kMaxRatio);
    DDX_Text(pDX, IDC_SIZE, m_nUniform);
    DDV_MinMaxInt(pDX, m_nUniform, kMinSize, kMaxSize);
}

BOOL CDlgRowColInSel::OnInitDialog()
{
    // Filling the fields sends EN_CHANGE, which would otherwise rewrite the list and enable OK
    // before the user has done anything.
    m_bQuiet = true;
    CDialog::OnInitDialog();
    if (m_bRows) {
        if (!m_rowNumbers.empty())
            SetDlgItemText(IDC_LIST_LABEL, Utf8("选择区域中非空行:"));
        SetWindowText(Utf8("设置行高"));
    } else {
        SetWindowText(Utf8("设置列宽"));
        SetDlgItemText(IDC_LIST_LABEL, Utf8("选择区域中的列:"));
    }
    AttachUpDown(this, m_spin, IDC_SIZE, kUpDownId, kMinSize, kMaxSize);
    SetDlgItemInt(IDC_SIZE, UINT(m_nUniform));
    if (m_list.SubclassDlgItem(IDC_SIZES, this)) {
        CRect client;
        m_list.GetClientRect(&client);
        const int third = client.Width() / 3;
        m_list.InsertColumn(0, Utf8(m_bRows ? "新行高" : "新列宽"), LVCFMT_LEFT, third);
        m_list.InsertColumn(1, Utf8(m_bRows ? "原始行高" : "原始列宽"), LVCFMT_LEFT, third);
        m_list.InsertColumn(2, Utf8(m_rowNumbers.empty() ? "编号" : "行号"), LVCFMT_LEFT, third);
        for (size_t i = 0; i < m_former.size(); ++i) {
            const CString size = FormatString("%d", m_former[i]);
            const int item = m_list.InsertItem(int(i), size);
            m_list.SetItemText(item, 1, size);
            // Without row numbers the items count from 1. If there are fewer numbers than sizes,
            // the rest show the first one: numbers 4 and 7 with three sizes give 4, 7, 4.
            const int number = m_rowNumbers.empty() ? int(i) + 1 : m_rowNumbers[i < m_rowNumbers.size() ? i : 0];
            m_list.SetItemText(item, 2, FormatString("%d", number));
        }
    }
    Enable(IDC_RESTORE, FALSE);
    Enable(IDOK, FALSE);
    SelectTextOnFocus(IDC_SIZE);
    SelectTextOnFocus(IDC_FACTOR);
    m_bQuiet = false;
    return TRUE;
}

void CDlgRowColInSel::Enable(int id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable);
}

void CDlgRowColInSel::MakeDefault(int id)
{
    Enable(id, TRUE);
    SetDefID(UINT(id));
}

void CDlgRowColInSel::WriteQuietly(int id, const char* text)
{
    m_bQuiet = true;
    SetDlgItemText(id, text);
    // The flag is cleared rather than restored, so a caller already in a quiet stretch would lose
    // it here.
    m_bQuiet = false;
}

void CDlgRowColInSel::ShowNewSizes(const std::vector<int>& sizes)
{
    for (size_t i = 0; i < sizes.size(); ++i)
        m_list.SetItemText(int(i), 0, FormatString("%d", sizes[i]));
}

CString CDlgRowColInSel::GetNewSizeText(int item) const { return m_list.GetItemText(item, 0); }

// A way chosen by its radio or by entering its field: the radio checked,
// the field focused, OK off until the field's rule has run.
void CDlgRowColInSel::ChooseWay(int way)
{
    if (m_bQuiet)
        return;
    const int radio = way == 0 ? IDC_UNIFORM : IDC_RATIO;
    const int field = way == 0 ? IDC_SIZE : IDC_FACTOR;
    // Moving the focus sends EN_SETFOCUS, which is mapped to OnUniform and OnRatio and would enter
    // this method again.
    m_bQuiet = true;
    m_nWay = way;
    CheckRadioButton(IDC_UNIFORM, IDC_RATIO, radio);
    if (CWnd* w = GetDlgItem(field))
        GotoDlgCtrl(w);
    Enable(IDOK, FALSE);
    m_bQuiet = false;
    // Called after the flag is cleared, because both handlers return at once while it is set.
    way == 0 ? OnUniformChange() : OnRatioChange();
}

void CDlgRowColInSel::OnUniform() { ChooseWay(0); }
void CDlgRowColInSel::OnRatio() { ChooseWay(1); }

void CDlgRowColInSel::OnUniformChange()
{
    if (m_bQuiet)
        return;
    CString text;
    GetDlgItemText(IDC_SIZE, text);
    // Every item gets the typed number as it stands; the 5 to 500 range is checked when OnOK reads
    // the fields.
    ShowNewSizes(std::vector<int>(m_former.size(), TextToInt(text)));
    Enable(IDC_RESTORE, TRUE);
    MakeDefault(IDOK);
}

void CDlgRowColInSel::OnRatioChange()
{
    if (m_bQuiet)
        return;
    CString text;
    GetDlgItemText(IDC_FACTOR, text);
    const double ratio = TextToDouble(text);
    std::vector<int> sizes;
    // Scaled from the former sizes, so successive ratios do not build on each other, and cut
    // towards zero: 25 at 0.5 gives 12.
    for (const int former : m_former)
        sizes.push_back(int(std::trunc(double(former) * ratio)));
    ShowNewSizes(sizes);
    Enable(IDC_RESTORE, TRUE);
    MakeDefault(IDOK);
}

void CDlgRowColInSel::OnAverage()
{
    if (m_former.empty())
        return;
    const long long sum = std::accumulate(m_former.begin(), m_former.end(), 0LL);
    // Integer division drops the remainder: 20, 25, 30 and 26 add up to 101 and give 25 each.
    ShowNewSizes(std::vector<int>(m_former.size(), int(sum / (long long)m_former.size())));
    Enable(IDC_RESTORE, TRUE);
    m_bQuiet = true;
    // No radio has id 0, so this clears both: the average belongs to neither way.
    CheckRadioButton(IDC_UNIFORM, IDC_RATIO, 0);
    m_bQuiet = false;
    m_nWay = -1;
    MakeDefault(IDOK);
    if (CWnd* ok = GetDlgItem(IDOK))
        GotoDlgCtrl(ok);
}

void CDlgRowColInSel::OnRestore()
{
    ShowNewSizes(m_former);
    // Quietly, so that OnRatioChange does not run and treat the reset ratio as a new choice.
    WriteQuietly(IDC_FACTOR, "1");
    Enable(IDC_RESTORE, FALSE);
    Enable(IDOK, FALSE);
    m_bQuiet = true;
    Enable(IDC_UNIFORM, TRUE);
    Enable(IDC_RATIO, TRUE);
    CheckRadioButton(IDC_UNIFORM, IDC_RATIO, 0);
    m_bQuiet = false;
    m_nWay = -1;
    Enable(IDC_AVERAGE, TRUE);
    // With the former sizes back there is nothing to accept, so Enter and the focus go to Cancel.
    MakeDefault(IDCANCEL);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        GotoDlgCtrl(cancel);
}

void CDlgRowColInSel::OnOK()
{
    // Every new size must be a positive number; else OK does nothing more.
    std::vector<int> sizes;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        int64_t value = 0;
        // A ratio within its range can still fail here: a former size of 10 at 0.05 is cut to 0,
        // and the dialog stays open.
        if (ParseInteger(m_list.GetItemText(i, 0), value) != NumberParse::Ok || value <= 0)
            return;
        sizes.push_back(int(value));
    }
    // A failed range check in either field leaves the caller's array untouched.
    if (!UpdateData(TRUE))
        return;
    m_pSizes->RemoveAll();
    for (const int size : sizes)
        m_pSizes->Add(UINT(size));
    EndDialog(IDOK);
}
