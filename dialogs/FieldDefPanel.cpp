/*
 * Edits the definition of the field behind a unit. LoadValues copies the definition into members,
 * DoDataExchange moves them to and from the controls, and StoreValues writes them back. The chosen
 * type governs the rest: type 0, text, opens the length, input list and editable box, and a newly
 * chosen type brings its own length.
 */
#include "dialogs/FieldDefPanel.h"

#include "platform/ui/UiConstants.h"
#include "units/DefaultFieldFormat.h"
#include "units/UnitField.h"

namespace {
enum : int {
    IDC_DEF_NAME = 1159,
    IDC_DEF_TYPE = 1160,
    IDC_DEF_LENGTH = 1161,
    IDC_DEF_ORDINAL = 1090,
    IDC_DEF_INPUT_LIST = 1111,
    IDC_DEF_EDITABLE = 1146,
};
constexpr int kDefNameLimit = 100;
constexpr UINT kDefMaxLength = 255;
constexpr UINT kDefMaxOrdinal = 10000;
constexpr UINT kTextTypeLength = 50;
// The storage length of each type after 字符, in the list's order.
constexpr UINT kTypeLengths[CFieldDefPanel::kTypeCount] = {kTextTypeLength, 1, 2, 4, 4, 8, 1, 8, 8, 0, 0, 0};
} // namespace

CFieldDefPanel::CFieldDefPanel(CUnitField** slot, CZarnDoc* doc, CWnd* parent) : CBindingPane(IDD, slot, doc, parent)
{
    // A type change has its own handler because it must also reset the length; the other edits
    // just mark the pane as modified.
    MapNotify(CBN_SELCHANGE, IDC_DEF_TYPE, &CFieldDefPanel::OnTypeChosen);
    MapNotify(EN_CHANGE, IDC_DEF_NAME, &CFieldDefPanel::SetModified);
    MapNotify(EN_CHANGE, IDC_DEF_LENGTH, &CFieldDefPanel::SetModified);
    MapNotify(EN_CHANGE, IDC_DEF_ORDINAL, &CFieldDefPanel::SetModified);
    MapNotify(BN_CLICKED, IDC_DEF_EDITABLE, &CFieldDefPanel::SetModified);
}

// An index outside the table, such as -1 for no type, gives 0.
UINT CFieldDefPanel::TypeLength(int type) { return type >= 0 && type < kTypeCount ? kTypeLengths[type] : 0; }

void CFieldDefPanel::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DEF_NAME, m_strName);
    CheckTextLength(pDX, m_strName, kDefNameLimit, "域名/列名");
    DDX_CBIndex(pDX, IDC_DEF_TYPE, m_nType);
    DDX_Text(pDX, IDC_DEF_LENGTH, m_nLength);
    DDV_MinMaxUInt(pDX, m_nLength, 0, kDefMaxLength);
    DDX_Text(pDX, IDC_DEF_ORDINAL, m_nOrdinal);
    DDV_MinMaxUInt(pDX, m_nOrdinal, 0, kDefMaxOrdinal);
    DDX_Check(pDX, IDC_DEF_EDITABLE, m_bEditable);
}

BOOL CFieldDefPanel::OnInitDialog()
{
    // The slot is read through its pointer, so this sees the binding it holds now. With no slot or
    // an empty one the members keep their starting values.
    if (const CUnitField* binding = m_ppBinding ? *m_ppBinding : nullptr) {
        m_nOrdinal = UINT(binding->Definition().fieldNumber);
        m_nType = binding->Definition().fieldKind;
        m_bEditable = binding->Definition().flag1;
    }
    CBindingPane::OnInitDialog();
    EnableItem(IDC_DEF_INPUT_LIST, m_bEditable);
    return FALSE;
}

void CFieldDefPanel::LoadValues(const CUnitField* binding)
{
    if (!binding) {
        // Without a binding the pane shows an unnamed text field of length 50; the ordinal and
        // editable flag stay as they are.
        m_strName.Empty();
        m_nType = 0;
        m_nLength = kTextTypeLength;
        return;
    }
    const FieldDefinition& def = binding->Definition();
    m_nOrdinal = UINT(def.fieldNumber);
    m_strName = def.fieldName;
    // A kind the list does not offer shows no type and is kept.
    m_nType = def.fieldKind < kTypeCount ? def.fieldKind : -1;
    m_bEditable = def.flag1;
    m_nLength = UINT(def.length);
    PutInputList(binding->InputList());
}

CUnitField* CFieldDefPanel::NewBinding() { return NewFieldDefinition(0, 0); }

// Works from the members, so the controls must have been exchanged into them first.
void CFieldDefPanel::StoreValues(CUnitField& binding)
{
    FieldDefinition& def = binding.Definition();
    def.fieldNumber = int(m_nOrdinal);
    def.fieldName = m_strName;
    def.flag1 = m_bEditable;
    // A new type shows as that type does by default, not by the old type's format.
    if (m_nType >= 0 && m_nType != def.fieldKind) {
        // Reached for a real change of type alone. A kind of 14 loads as -1 and so is kept with
        // its format, and storing the same type again keeps a format set by the user.
        def.fieldKind = m_nType;
        def.format = GetDefaultFormatForFieldType(m_nType);
    }
    def.length = int(m_nLength);
    TakeInputList(binding.InputList());
    // Tests the list just stored, so it must follow TakeInputList. A field with an input list is
    // held to a single line.
    if (!binding.InputList().IsEmpty())
        binding.Header().singleLine = 1;
}

void CFieldDefPanel::UpdateTypeControls(BOOL setLength)
{
    int type = m_nType;
    // A private exchange reads the type box alone, leaving m_nType and unsaved edits in the other
    // controls untouched.
    CDataExchange read(this, TRUE);
    DDX_CBIndex(&read, IDC_DEF_TYPE, type);
    const BOOL text = type == 0;
    // Type 5, for instance, puts 8 in the length box. A plain refresh skips this, so a text length
    // set by the user survives.
    if (setLength)
        SetDlgItemInt(IDC_DEF_LENGTH, TypeLength(type), FALSE);
    EnableItem(IDC_DEF_LENGTH, text);
    EnableItem(IDC_DEF_INPUT_LIST, text);
    EnableItem(IDC_DEF_EDITABLE, text);
}

void CFieldDefPanel::OnTypeChosen()
{
    SetModified();
    UpdateTypeControls(TRUE);
}
