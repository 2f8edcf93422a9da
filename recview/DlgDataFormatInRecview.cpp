/*
 * Offers the formats of one DAO type for a record-list column and hands the choice back in
 * m_strFormat. The dialog holds two combo boxes, one for typing (dates and texts) and one for
 * picking, and hides the one it does not need. IsTyped makes that choice both when OnInitDialog
 * fills the box and when DoDataExchange reads it, so the two must keep agreeing. The static
 * functions need no dialog object, which lets the yes/no format dialog share them.
 */
#include "recview/DlgDataFormatInRecview.h"

#include "calc/DateInput.h"
#include "platform/core/StringList.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/DataExchange.h"
#include "propgrid/FormatLists.h"
#include "units/DefaultFieldFormat.h"

namespace {

constexpr UINT kIdsThousands = 508;

} // namespace

CDlgDataFormatInRecview::CDlgDataFormatInRecview(short daoType, const CString& format, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFormat(format), m_nDaoType(daoType)
{
}

CString CDlgDataFormatInRecview::TypeName(short daoType)
{
    switch (daoType) {
    case dbBoolean: return CString::FromUtf8("布尔");
    case dbInteger: return CString::FromUtf8("整型");
    case dbLong: return CString::FromUtf8("长整型");
    case dbCurrency: return CString::FromUtf8("货币");
    case dbSingle: return CString::FromUtf8("单精度型");
    case dbDouble: return CString::FromUtf8("双精度型");
    case dbDate: return CString::FromUtf8("日期");
    case dbText: return CString::FromUtf8("文本");
    default: return CString();
    }
}

// `current` matters for dbText alone, where it becomes the single entry. An empty text format
// gives an empty list but still TRUE, so OK stays enabled and a format can be typed.
BOOL CDlgDataFormatInRecview::FillFormats(short daoType, const CString& current, CStringList& list)
{
    list.RemoveAll();
    switch (daoType) {
    case dbBoolean: FillBooleanFormatList(list); return TRUE;
    case dbInteger:
    case dbLong:
        list.AddTail(CString::FromUtf8("[无]"));
        list.AddTail(LoadStringById(kIdsThousands));
        return TRUE;
    case dbCurrency: FillCurrencyFormatList(list); return TRUE;
    case dbSingle: FillSingleFormatList(list); return TRUE;
    case dbDouble: FillDoubleFormatList(list); return TRUE;
    case dbDate: FillDateFormatList(list); return TRUE;
    case dbText:
        if (!current.IsEmpty())
            list.AddTail(current);
        return TRUE;
    default: return FALSE;
    }
}

void CDlgDataFormatInRecview::ShowFormats(CComboBox& box, const CStringList& list, short daoType,
                                          const CString& format)
{
    box.ResetContent();
    for (POSITION pos = list.GetHeadPosition(); pos;)
        box.AddString(list.GetNext(pos));
    // An empty format goes straight to the type's default; when that is missing too, CB_ERR (-1)
    // clears the selection.
    int at = format.IsEmpty() ? CB_ERR : box.FindStringExact(-1, format);
    if (at == CB_ERR) {
        const CString standard = GetDefaultFormatForDaoType(daoType);
        at = standard.IsEmpty() ? CB_ERR : box.FindStringExact(-1, standard);
    }
    box.SetCurSel(at);
}

BOOL CDlgDataFormatInRecview::IsTyped() const { return m_nDaoType == dbDate || m_nDaoType == dbText; }

BOOL CDlgDataFormatInRecview::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_formats.SubclassDlgItem(IDC_FORMATS, this);
    m_typedFormat.SubclassDlgItem(IDC_TYPED_FORMAT, this);
    SetDlgItemText(IDC_TYPE_NAME, TypeName(m_nDaoType));
    CStringList list;
    const BOOL known = FillFormats(m_nDaoType, m_strFormat, list);
    CComboBox& box = IsTyped() ? m_typedFormat : m_formats;
    (IsTyped() ? m_formats : m_typedFormat).ShowWindow(SW_HIDE);
    if (IsTyped()) {
        for (POSITION pos = list.GetHeadPosition(); pos;)
            box.AddString(list.GetNext(pos));
        // Shown as text and not selected, so a format the list lacks is kept as it is.
        box.SetEditText(m_strFormat);
    } else {
        ShowFormats(box, list, m_nDaoType, m_strFormat);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(known);
    GotoDlgCtrl(&box);
    return FALSE;
}

void CDlgDataFormatInRecview::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    pDX->PrepareCtrl(IsTyped() ? IDC_TYPED_FORMAT : IDC_FORMATS);
    if (IsTyped()) {
        m_strFormat = m_typedFormat.GetEditText();
    } else {
        const int at = m_formats.GetCurSel();
        // No selection means an empty format, for which ShowFormats preselects the type's default
        // next time.
        if (at == CB_ERR)
            m_strFormat.Empty();
        else
            m_formats.GetLBText(at, m_strFormat);
    }
    DDV_MaxChars(pDX, m_strFormat, kMaxFormat);
}
