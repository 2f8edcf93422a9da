/*
 * Lets the user pick a dictionary table and two of its text fields. OnInitDialog offers the
 * document's tables and calls OnTable, which refills both field lists and also runs on each later
 * table change. OnOK copies the boxes into the members and closes only when CheckNames finds
 * nothing against the three names.
 */
#include "dialogs/DlgSimput.h"

#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "units/FieldType.h"

namespace {

CString S8(const char* s) { return CString::FromUtf8(s); }

CString OrNone(const CString& name) { return name.IsEmpty() ? S8("[无]") : name; }

} // namespace

CDlgSimput::CDlgSimput(CZarnDoc* doc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(doc)
{
    SetHelpTopic("::/Web/dlg_simput.txt");
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgSimput::OnTable);
}

BOOL CDlgSimput::OnInitDialog()
{
    // Before the base's data exchange, which wraps the boxes on its own.
    m_tables.SubclassDlgItem(IDC_TABLE, this);
    m_indexFields.SubclassDlgItem(IDC_INDEX_FIELD, this);
    m_textFields.SubclassDlgItem(IDC_TEXT_FIELD, this);
    CDialog::OnInitDialog();
    if (m_pDoc)
        for (int i = 0; i < m_pDoc->GetTables().GetCount(); ++i)
            if (m_pDoc->GetTables().m_names[i] != m_pDoc->GetCurrentItemName())
                m_tables.AddString(m_pDoc->GetTables().m_names[i]);
    m_nUsed = m_tables.GetCount() > 0 ? 1 : 0;
    if (m_nUsed) {
        m_tables.SetCurSel(0);
        // SetCurSel sends no CBN_SELCHANGE, so the field lists are filled by a direct call.
        OnTable();
    }
    if (!m_strOldTable.IsEmpty() || !m_strOldIndex.IsEmpty() || !m_strOldText.IsEmpty()) {
        CString old;
        // The old names are appended to the text the control already holds.
        GetDlgItemText(IDC_OLD_SETTING, old);
        old += "\r\n\r\n" + S8("[1]  字典信息源表：") + OrNone(m_strOldTable) + "\r\n" + S8("[2]  索 引 字 段 ：")
            + OrNone(m_strOldIndex) + "\r\n" + S8("[3]  正 文 字 段 ：") + OrNone(m_strOldText);
        SetDlgItemText(IDC_OLD_SETTING, old);
    }
    return TRUE;
}

// Both field lists offer the table's text fields: the index list selects
// the first and the text list the second.
void CDlgSimput::OnTable()
{
    m_indexFields.ResetContent();
    m_textFields.ResetContent();
    const int chosen = m_tables.GetCurSel();
    // Returning here leaves both field lists empty, as they were just cleared.
    if (chosen < 0 || !m_pDoc)
        return;
    CString table;
    m_tables.GetLBText(chosen, table);
    CUIntArray kinds;
    const CStringArray* names = m_pDoc->GetTableFields(table, &kinds);
    // Names are read from index 1 but kinds from 0, so names[3] has its kind in kinds[2]. A null
    // list offers no fields.
    for (int f = 1; names && f < names->GetSize(); ++f)
        if (f - 1 < kinds.GetSize() && kinds[f - 1] == UINT(kFieldText)) {
            m_indexFields.AddString(names->GetAt(f));
            m_textFields.AddString(names->GetAt(f));
        }
    // With a single text field nothing is selected, because CheckNames refuses the same field for
    // both roles.
    if (m_indexFields.GetCount() > 1) {
        m_indexFields.SetCurSel(0);
        m_textFields.SetCurSel(1);
    }
}

void CDlgSimput::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_TABLE, m_strTable);
    DDX_CBString(pDX, IDC_INDEX_FIELD, m_strIndexField);
    DDX_CBString(pDX, IDC_TEXT_FIELD, m_strTextField);
}

CString CDlgSimput::CheckNames(const CString& table, const CString& index, const CString& text)
{
    // Each test gives 0 or 1, so the sum counts the filled names: a table and an index without a
    // text field give 2 and are refused. All three empty is accepted.
    const int filled = !table.IsEmpty() + !index.IsEmpty() + !text.IsEmpty();
    if (filled != 0 && filled != 3)
        return S8("字典信息源、索引字段和正文字段必须满足的条件：\n或都不为空；或都为空。");
    if (filled == 3 && index == text)
        return S8("索引字段和正文字段不能同名！\n请重新输入。");
    return CString();
}

void CDlgSimput::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const CString why = CheckNames(m_strTable, m_strIndexField, m_strTextField);
    if (!why.IsEmpty()) {
        AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The exchange has already run above, so the dialog is closed directly.
    EndDialog(IDOK);
}
