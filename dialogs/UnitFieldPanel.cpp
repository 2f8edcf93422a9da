/*
 * Edits the header values of a unit field in a dialog pane. LoadValues copies a binding into the
 * members, DoDataExchange moves them to and from the controls, and StoreValues writes them into a
 * binding. Which controls are enabled depends on the kind and the editable flag, and
 * UpdateControls adds the case in which the header fixes that flag.
 */
#include "dialogs/UnitFieldPanel.h"

#include <new>

#include "calc/MsgBatch.h"
#include "platform/ui/UiConstants.h"
#include "units/UnitField.h"

namespace {
enum : int {
    // The three kind buttons must keep consecutive ids in the order of the content types, because
    // m_nKind is the offset from the first: 1088 gives 2.
    IDC_UNIT_TEXT = 1086,
    IDC_UNIT_NUMBER_KIND = 1087,
    IDC_UNIT_PICTURE = 1088,
    IDC_UNIT_NAME = 1089,
    IDC_UNIT_NUMBER = 1090,
    IDC_UNIT_EDITABLE = 1091,
    IDC_UNIT_SINGLE_LINE = 1092,
    IDC_UNIT_EXPAND = 1108,
    IDC_UNIT_INPUT_LIST = 1111,
    IDC_UNIT_LIST_EDITABLE = 1146,
};
constexpr UINT kUnitMaxNumber = 10000;
} // namespace

CUnitFieldPanel::CUnitFieldPanel(CUnitField** slot, CZarnDoc* doc, CWnd* parent)
    : CBindingPane(IDD, slot, doc, parent)
{
    MapNotifyRange(BN_CLICKED, IDC_UNIT_TEXT, IDC_UNIT_PICTURE, &CUnitFieldPanel::OnKindChosen);
    MapNotify(BN_CLICKED, IDC_UNIT_EDITABLE, &CUnitFieldPanel::OnEditableClicked);
    MapNotify(BN_CLICKED, IDC_UNIT_SINGLE_LINE, &CUnitFieldPanel::SetModified);
    MapNotify(BN_CLICKED, IDC_UNIT_LIST_EDITABLE, &CUnitFieldPanel::SetModified);
    MapNotify(EN_CHANGE, IDC_UNIT_NAME, &CUnitFieldPanel::SetModified);
    MapNotify(EN_CHANGE, IDC_UNIT_NUMBER, &CUnitFieldPanel::SetModified);
}

void CUnitFieldPanel::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_UNIT_NUMBER, m_nNumber);
    // Follows the exchange of its own control directly, since a failed check returns the focus to
    // the control exchanged last.
    DDV_MinMaxUInt(pDX, m_nNumber, 0, kUnitMaxNumber);
    DDX_Text(pDX, IDC_UNIT_NAME, m_strName);
    CheckTextLength(pDX, m_strName, kNameLimit, "名称");
    DDX_Radio(pDX, IDC_UNIT_TEXT, m_nKind);
    DDX_Check(pDX, IDC_UNIT_EDITABLE, m_bEditable);
    DDX_Check(pDX, IDC_UNIT_SINGLE_LINE, m_bSingleLine);
    DDX_Check(pDX, IDC_UNIT_LIST_EDITABLE, m_bListEditable);
}

BOOL CUnitFieldPanel::IsLockedEditable() const
{
    // A missing slot and an empty slot both count as not locked.
    return m_ppBinding && *m_ppBinding && (*m_ppBinding)->Header().editableFixed;
}

BOOL CUnitFieldPanel::OnInitDialog()
{
    // The members are filled before the base call, so that a data exchange made there shows the
    // binding's values.
    LoadValues(m_ppBinding ? *m_ppBinding : nullptr);
    CBindingPane::OnInitDialog();
    EnableItem(IDC_UNIT_EXPAND, m_bEditable);
    EnableItem(IDC_UNIT_INPUT_LIST, m_bEditable);
    UpdateControls();
    // FALSE keeps the dialog manager from moving the focus to the pane's first control.
    return FALSE;
}

void CUnitFieldPanel::LoadValues(const CUnitField* binding)
{
    // Without a binding just the name, kind and single-line flag are reset; the number and the
    // other flags keep their values.
    if (!binding) {
        m_strName.Empty();
        m_nKind = CUnitField::kText;
        m_bSingleLine = 1;
        return;
    }
    const UnitFieldHeader& header = binding->Header();
    m_nNumber = UINT(header.number);
    m_strName = binding->GetHeaderName();
    // A type beyond kPicture has no radio button, so it is shown as text.
    m_nKind = header.contentType <= CUnitField::kPicture ? header.contentType : int(CUnitField::kText);
    m_bEditable = header.editable;
    m_bSingleLine = header.singleLine;
    m_bListEditable = header.listEditable;
    // The list control may not exist yet, in which case its entries are skipped.
    if (m_inputList.GetSafeHwnd())
        PutInputList(binding->InputList());
}

CUnitField* CUnitFieldPanel::NewBinding()
{
    // The nothrow form turns a failed allocation into null, which is reported and then returned to
    // the caller.
    auto* binding = new (std::nothrow) CUnitField(1, 0);
    if (!binding)
        CMsgBatch::AddStringId(235);
    return binding;
}

void CUnitFieldPanel::StoreValues(CUnitField& binding)
{
    UnitFieldHeader& header = binding.Header();
    header.number = int(m_nNumber);
    binding.SetHeaderName(m_strName);
    header.contentType = BYTE(m_nKind);
    header.editable = m_bEditable;
    header.singleLine = m_bSingleLine;
    header.listEditable = m_bListEditable;
    // Only a text field keeps an input list; storing any other kind discards its entries.
    if (m_nKind != CUnitField::kText)
        binding.ClearInputList();
    else
        TakeInputList(binding.InputList());
    // Tested after the list is settled: a field with entries is stored as single-line, whatever
    // m_bSingleLine said above.
    if (!binding.InputList().IsEmpty())
        header.singleLine = 1;
}

void CUnitFieldPanel::EnableByEditable()
{
    const BOOL text = m_nKind == CUnitField::kText;
    // The single-line box and the input list need an editable text field, while the kind buttons
    // and the name need only the editable flag.
    EnableItem(IDC_UNIT_SINGLE_LINE, text && m_bEditable);
    EnableItem(IDC_UNIT_EXPAND, text && m_bEditable);
    EnableItem(IDC_UNIT_INPUT_LIST, text && m_bEditable);
    for (int id = IDC_UNIT_TEXT; id <= IDC_UNIT_PICTURE; ++id)
        EnableItem(id, m_bEditable);
    EnableItem(IDC_UNIT_NAME, m_bEditable);
    EnableItem(IDC_UNIT_NUMBER, m_bEditable && m_bNumberEditable);
}

void CUnitFieldPanel::UpdateControls()
{
    EnableByEditable();
    const BOOL locked = IsLockedEditable();
    if (locked)
        CheckDlgButton(IDC_UNIT_EDITABLE, 1);
    EnableItem(IDC_UNIT_EDITABLE, !locked);
}

void CUnitFieldPanel::OnKindChosen(UINT id)
{
    SetModified();
    m_nKind = int(id) - IDC_UNIT_TEXT;
    // This changes the box alone; m_bSingleLine follows at the next data exchange.
    if (m_nKind != CUnitField::kPicture)
        CheckDlgButton(IDC_UNIT_SINGLE_LINE, 1);
    else
        CheckDlgButton(IDC_UNIT_SINGLE_LINE, 0);
    EnableByEditable();
}

void CUnitFieldPanel::OnEditableClicked()
{
    SetModified();
    // Toggled rather than read back, which relies on the member and the box agreeing before the
    // click.
    m_bEditable = !m_bEditable;
    EnableByEditable();
}

void CUnitFieldPanel::OnExpandedChanged(BOOL expanded)
{
    if (CWnd* list = GetDlgItem(IDC_UNIT_INPUT_LIST)) {
        list->ShowWindow(expanded ? SW_SHOW : SW_HIDE);
        list->EnableWindow(expanded);
    }
}
