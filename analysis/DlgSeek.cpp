/*
 * Gathers what a seek through a table index needs: the index name, one comparison and a value for
 * each field of the index. OnInitDialog takes field kinds and formats from the document and the
 * indexes from the DAO table definition. Choosing an index makes OnIndexChange rebuild the grid
 * rows from these two sources. OnOK stores the results only when no value is empty, and the seek
 * itself is left to the caller.
 */
#include "analysis/DlgSeek.h"

#include "calc/ExceptionText.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/UiConstants.h"

namespace {

constexpr UINT kIdsNoMemory = 235;
const char kChooseIndex[] = "请选择索引。";
const char kEveryValue[] = "必须为所有索引字段指定特定值。";

} // namespace

CDlgSeek::CDlgSeek(CZarnDoc* doc, const CString& table, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_strTable(table)
{
    SetHelpTopic("::/Web/dlg_seek.txt");
    MapNotify(CBN_SELCHANGE, IDC_INDEXES, &CDlgSeek::OnIndexChange);
}

BOOL CDlgSeek::OnInitDialog()
{
    // Attaches m_indexes to the combo box first, because the calls below work on its window.
    m_indexes.SubclassDlgItem(IDC_INDEXES, this);
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TABLE, m_strTable);
    if (m_pDoc) {
        CWordArray kinds;
        m_pDoc->GetTableFieldDefs(m_strTable, &m_fieldNames, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr,
                                  &m_fieldFormats, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Copied from words to ints, the element type SetFields is given for kinds.
        for (int i = 0; i < kinds.GetSize(); ++i)
            m_fieldKinds.push_back(kinds[i]);
    }
    IProjectDatabase* database = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    try {
        if (database) {
            CDaoTableDef def(&database->GetDaoDatabase());
            def.Open(m_strTable);
            for (int i = 0; i < def.GetIndexCount(); ++i) {
                CDaoIndexInfo info;
                def.GetIndexInfo(i, info, AFX_DAO_SECONDARY_INFO);
                std::vector<CString> fields;
                for (int f = 0; f < info.m_nFields; ++f)
                    fields.push_back(info.m_pFieldInfos[f].m_strName);
                // Box and field lists grow together: the item at position n must belong to
                // m_indexFields[n], since OnIndexChange looks the fields up by position. The box
                // therefore has to keep the order of adding.
                m_indexes.AddString(info.m_strName);
                m_indexFields.push_back(fields);
            }
            def.Close();
        }
    } catch (CDaoException* e) {
        // A failure does not close the dialog: indexes added before it stay in the box and can
        // still be chosen.
        GetDaoExceptionText(e, TRUE, TRUE);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsNoMemory, MB_OK);
    }
    m_grid.PlaceOver(this, IDC_GRID);
    // The first index is shown at once; without any index there is nothing to seek by, so OK is
    // disabled.
    if (m_indexes.GetCount() > 0) {
        m_indexes.SetCurSel(0);
        OnIndexChange();
    } else if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FALSE);
    }
    return TRUE;
}

void CDlgSeek::SelectIndex(int index)
{
    // Selecting from code sends no CBN_SELCHANGE, so the handler is called directly; otherwise the
    // grid would keep the rows of the previous index.
    m_indexes.SetCurSel(index);
    OnIndexChange();
}

void CDlgSeek::OnIndexChange()
{
    const int sel = m_indexes.GetCurSel();
    CStringArray names, formats;
    std::vector<int> kinds;
    // Without a selection the lists stay empty, which also empties the grid.
    if (sel >= 0 && size_t(sel) < m_indexFields.size()) {
        // Rows follow the order of the index, not of the table, because a seek takes its values in
        // index order. An index on b, a over a table with fields a, b gives the rows b, a.
        for (const CString& field : m_indexFields[size_t(sel)]) {
            for (int i = 0; i < m_fieldNames.GetSize(); ++i) {
                if (m_fieldNames[i] != field)
                    continue;
                names.Add(field);
                // A missing kind becomes 0 and a missing format empty, so that the three lists
                // stay equally long.
                kinds.push_back(size_t(i) < m_fieldKinds.size() ? m_fieldKinds[size_t(i)] : 0);
                formats.Add(i < m_fieldFormats.GetSize() ? m_fieldFormats[i] : CString());
                break;
            }
        }
    }
    m_grid.SetFields(names, kinds, formats, nullptr, nullptr, nullptr, 1, 0);
    // Kept at each change of index, so that after OK entry i describes value i.
    m_aKinds = kinds;
    m_aFormats.RemoveAll();
    m_aFormats.Append(formats);
}

void CDlgSeek::OnOK()
{
    const int sel = m_indexes.GetCurSel();
    if (sel < 0) {
        AfxMessageBox(CString::FromUtf8(kChooseIndex), MB_OK);
        return;
    }
    CStringArray values;
    CString comparison;
    m_grid.GetSeekValues(values, comparison);
    // One empty value refuses OK. The check runs before the results are written, so they stay as
    // they were.
    for (int i = 0; i < values.GetSize(); ++i)
        if (values[i].IsEmpty()) {
            AfxMessageBox(CString::FromUtf8(kEveryValue), MB_OK);
            return;
        }
    m_indexes.GetLBText(sel, m_strIndex);
    m_strComparison = comparison;
    m_aValues.RemoveAll();
    m_aValues.Append(values);
    EndDialog(IDOK);
}

LRESULT CDlgSeek::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
