#include "analysis/DlgQuery.h"

#include "doc/ZarnDoc.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"
#include "platform/core/WordArray.h"
#include "platform/ui/UiConstants.h"

#include <memory>

namespace {

const char kSetCondition[] = "请设置查询条件!";

CString WithoutLineBreaks(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

CString Bracketed(CString name)
{
    name.Replace("]", "]]");
    return "[" + name + "]";
}

} // namespace

CDlgQuery::CDlgQuery(CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable, CWnd* pParent)
    : CDlgQuery(IDD, doc, name, isTable, readOnlyChangeable, pParent)
{
    SetHelpTopic("::/Web/dlg_query.txt");
}

CDlgQuery::CDlgQuery(UINT idd, CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable,
                     CWnd* pParent)
    : CDialog(idd, pParent), m_pDoc(doc), m_strName(name), m_bTable(isTable), m_bReadOnlyChangeable(readOnlyChangeable)
{
    MapNotify(EN_CHANGE, IDC_CONDITION, &CDlgQuery::UpdateOk);
}

void CDlgQuery::SetSource(const CString& name, BOOL isTable)
{
    m_strName = name;
    m_bTable = isTable;
    m_strCondition.Empty();
    SetDlgItemText(IDC_CONDITION, CString());
    LoadSource();
    UpdateOk();
}

// The fields of the table; a view's fields are not known to the document yet,
// so a view loads none and the dialog asks for another source.
void CDlgQuery::LoadSource()
{
    m_fields.RemoveAll();
    std::vector<int> kinds;
    CStringArray formats;
    std::vector<std::vector<CString>> lists;
    std::vector<int> freeEntry;
    if (m_bTable && m_pDoc) {
        CWordArray kindWords, editable;
        CPtrArray valueLists;
        m_pDoc->GetTableFieldDefs(m_strName, &m_fields, nullptr, nullptr, nullptr, nullptr, &kindWords, nullptr,
                                  &formats, nullptr, &valueLists, &editable, nullptr, nullptr);
        for (int i = 0; i < m_fields.GetSize(); ++i) {
            kinds.push_back(i < kindWords.GetSize() ? kindWords[i] : 0);
            std::unique_ptr<CStringList> list(i < valueLists.GetSize() ? static_cast<CStringList*>(valueLists[i])
                                                                       : nullptr);
            std::vector<CString> values;
            for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
                values.push_back(list->GetNext(p));
            lists.push_back(values);
            freeEntry.push_back(i < editable.GetSize() ? editable[i] : 1);
        }
    }
    // Long-binary fields are no part of a condition or of the select list.
    for (int i = m_fields.GetSize() - 1; i >= 0; --i)
        if (kinds[size_t(i)] >= 10 && kinds[size_t(i)] <= 14) {
            m_fields.RemoveAt(i);
            kinds.erase(kinds.begin() + i);
            formats.RemoveAt(i);
            lists.erase(lists.begin() + i);
            freeEntry.erase(freeEntry.begin() + i);
        }
    m_grid.SetFields(m_fields, kinds, formats, &lists, &freeEntry, nullptr, 1, 1);
}

BOOL CDlgQuery::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_READ_ONLY, m_bReadOnly);
    CheckDlgButton(IDC_RECORD_LIST, m_bRecordList);
    if (CWnd* readOnly = GetDlgItem(IDC_READ_ONLY))
        readOnly->EnableWindow(m_bReadOnlyChangeable);
    SetDlgItemText(IDC_BASE_LABEL, CString::FromUtf8(m_bTable ? "基于数据表:" : "基于视图:"));
    SetDlgItemText(IDC_SOURCE, m_strName);
    // Users without the query right build conditions only through the grid.
    if (m_pDoc && m_pDoc->GetUserQueryRight() == 0)
        if (CWnd* condition = GetDlgItem(IDC_CONDITION))
            condition->EnableWindow(FALSE);
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetChangeHandler([this] { OnGridChanged(); });
    LoadSource();
    UpdateOk();
    m_grid.SetFocus();
    return FALSE;
}

void CDlgQuery::OnGridChanged()
{
    m_strCondition = m_grid.BuildWhere();
    SetDlgItemText(IDC_CONDITION, m_strCondition);
    UpdateOk();
}

void CDlgQuery::UpdateOk()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    condition = WithoutLineBreaks(condition);
    condition.Trim();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!condition.IsEmpty());
}

void CDlgQuery::OnOK()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    condition = WithoutLineBreaks(condition);
    if (condition.IsEmpty()) {
        AfxMessageBox(CString::FromUtf8(kSetCondition), MB_OK);
        return;
    }
    if (m_fields.GetSize() == 0) {
        AfxMessageBox(CString::FromUtf8(NoSourceText()), MB_OK);
        return;
    }
    m_strCondition = condition;
    m_bReadOnly = IsDlgButtonChecked(IDC_READ_ONLY);
    m_bRecordList = IsDlgButtonChecked(IDC_RECORD_LIST);
    CString list;
    for (int i = 0; i < m_fields.GetSize(); ++i)
        list += (i ? "," : "") + Bracketed(m_fields[i]);
    m_strSql = "SELECT " + list + " FROM " + Bracketed(m_strName) + " WHERE " + condition;
    EndDialog(IDOK);
}
