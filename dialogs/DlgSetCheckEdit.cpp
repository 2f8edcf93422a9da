/*
 * Edits the two values and two captions of an option button, keeping the captions in matching
 * pairs and refusing equal ones. While the dialog is open the members hold the last exchanged
 * state, and the idle check compares the controls with them to enable OK. OnOK reads the controls
 * into the members, checks them and closes the dialog itself. Callers pass the four texts in with
 * SetTexts and take them out with GetTexts.
 */
#include "dialogs/DlgSetCheckEdit.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/UiConstants.h"

namespace {

enum : int {
    IDC_CHECKED_VALUE = 1545,
    IDC_UNCHECKED_VALUE = 1546,
    IDC_CHECKED_CAPTION = 1613,
    IDC_UNCHECKED_CAPTION = 1614,
};
constexpr int kTextLimit = 100;
constexpr int kDefaultCaptionPair = 1;
constexpr char kSameValues[] = "“选择状态对应的内容”与“未选状态对应的内容”不能相同。";
constexpr char kSameCaptions[] = "“选择状态对应的显示”与“未选状态对应的显示”不能相同。";

const DWORD kHelpPopups[] = {IDC_CHECKED_VALUE, 1, IDC_UNCHECKED_VALUE, 2, IDC_CHECKED_CAPTION, 3,
                             IDC_UNCHECKED_CAPTION, 4, IDOK, 5, IDCANCEL, 6, IDHELP_BUTTON, 7, 0, 0};

} // namespace

CDlgSetCheckEdit::CDlgSetCheckEdit(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_set_check_edit.txt", kHelpPopups);
    MapNotify(CBN_SELCHANGE, IDC_CHECKED_CAPTION, &CDlgSetCheckEdit::OnCheckedCaptionChosen);
    MapNotify(CBN_SELCHANGE, IDC_UNCHECKED_CAPTION, &CDlgSetCheckEdit::OnUncheckedCaptionChosen);
}

OptionButtonTexts CDlgSetCheckEdit::GetTexts() const
{
    // The texts are matched to the struct's fields by position, so this order has to follow the
    // order of its declaration.
    return OptionButtonTexts{m_strCheckedValue, m_strUncheckedValue, m_strCheckedCaption, m_strUncheckedCaption};
}

void CDlgSetCheckEdit::SetTexts(const OptionButtonTexts& texts)
{
    m_strCheckedValue = texts.checkedValue;
    m_strUncheckedValue = texts.uncheckedValue;
    m_strCheckedCaption = texts.checkedCaption;
    m_strUncheckedCaption = texts.uncheckedCaption;
}

void CDlgSetCheckEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CHECKED_VALUE, m_strCheckedValue);
    DDV_MaxChars(pDX, m_strCheckedValue, kTextLimit);
    DDX_Text(pDX, IDC_UNCHECKED_VALUE, m_strUncheckedValue);
    DDV_MaxChars(pDX, m_strUncheckedValue, kTextLimit);
    DDX_CBString(pDX, IDC_CHECKED_CAPTION, m_strCheckedCaption);
    DDV_MaxChars(pDX, m_strCheckedCaption, kTextLimit);
    DDX_CBString(pDX, IDC_UNCHECKED_CAPTION, m_strUncheckedCaption);
    DDV_MaxChars(pDX, m_strUncheckedCaption, kTextLimit);
}

BOOL CDlgSetCheckEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With no caption given, the entry at index 1 is chosen in both lists. Reading everything back
    // at once makes the members equal to the controls; otherwise this preset would count as a
    // change and enable OK.
    if (m_strCheckedCaption.IsEmpty()) {
        int pair = kDefaultCaptionPair;
        CDataExchange load(this, FALSE);
        DDX_CBIndex(&load, IDC_CHECKED_CAPTION, pair);
        DDX_CBIndex(&load, IDC_UNCHECKED_CAPTION, pair);
        UpdateData(TRUE);
    }
    SelectTextOnFocus(IDC_CHECKED_VALUE);
    SelectTextOnFocus(IDC_UNCHECKED_VALUE);
    if (CWnd* first = GetDlgItem(IDC_CHECKED_VALUE))
        GotoDlgCtrl(first);
    UpdateOkButton();
    return FALSE;
}

CString CDlgSetCheckEdit::ControlText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

// Compares with the members, so typing a text back to what it was disables OK again.
void CDlgSetCheckEdit::UpdateOkButton()
{
    const bool changed = ControlText(IDC_CHECKED_VALUE) != m_strCheckedValue
        || ControlText(IDC_UNCHECKED_VALUE) != m_strUncheckedValue
        || ControlText(IDC_CHECKED_CAPTION) != m_strCheckedCaption
        || ControlText(IDC_UNCHECKED_CAPTION) != m_strUncheckedCaption;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(changed);
}

LRESULT CDlgSetCheckEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The modal loop sends this message when it has no input left to handle, so edits in all four
    // controls are noticed without a change handler for each.
    if (message == WM_KICKIDLE)
        UpdateOkButton();
    return CDialog::WindowProc(message, wParam, lParam);
}

// The two lists offer pairs at the same places.
void CDlgSetCheckEdit::SelectCaptionPair(int fromId, int toId)
{
    // Stays -1 when the source list has no selection, and writing -1 clears the other list's
    // selection too. Selecting from code sends no CBN_SELCHANGE, so the two handlers don't set
    // each other off.
    int index = -1;
    CDataExchange read(this, TRUE);
    DDX_CBIndex(&read, fromId, index);
    CDataExchange write(this, FALSE);
    DDX_CBIndex(&write, toId, index);
}

void CDlgSetCheckEdit::OnCheckedCaptionChosen() { SelectCaptionPair(IDC_CHECKED_CAPTION, IDC_UNCHECKED_CAPTION); }

void CDlgSetCheckEdit::OnUncheckedCaptionChosen() { SelectCaptionPair(IDC_UNCHECKED_CAPTION, IDC_CHECKED_CAPTION); }

void CDlgSetCheckEdit::OnOK()
{
    // A text over the limit has been reported by the exchange, and the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    // The comparisons apply only when there is a checked value. The unchecked value may then be
    // empty, but two empty captions count as equal and are refused.
    if (!m_strCheckedValue.IsEmpty()) {
        if (m_strCheckedValue == m_strUncheckedValue) {
            AfxMessageBox(CString::FromUtf8(kSameValues).GetString(), MB_OK);
            return;
        }
        if (m_strCheckedCaption == m_strUncheckedCaption) {
            AfxMessageBox(CString::FromUtf8(kSameCaptions).GetString(), MB_OK);
            return;
        }
    } else {
        // No checked value: no option-button settings.
        m_strUncheckedValue.Empty();
        m_strCheckedCaption.Empty();
        m_strUncheckedCaption.Empty();
    }
    // Ends the dialog directly, since CDialog::OnOK would read the controls again and refill the
    // members just emptied.
    EndDialog(IDOK);
}
