/*
 * Asks for the values of a query's parameters in a grid with one row for each. FillGrid builds the
 * rows from m_strParamText when that is set, otherwise from the names and DAO types, so the caller
 * fills these before the dialog opens. OnOK has the grid put the names and values into m_aNames
 * and m_aValues.
 */
#include "analysis/DlgQueryParams.h"

#include "calc/MsgBatch.h"
#include "platform/dao/DaoConstants.h"
#include "units/DefaultFieldFormat.h"
#include "units/FieldType.h"

namespace {

constexpr UINT kIdsBadParameter = 725; // "无效查询参数。"
constexpr int kValueColumn = 2;

} // namespace

CDlgQueryParams::CDlgQueryParams(const CString& title, CWnd* pParent) : CDialog(IDD, pParent), m_strTitle(title) {}

void CDlgQueryParams::FillGrid()
{
    CStringArray names, formats;
    std::vector<int> kinds;
    if (!m_strParamText.IsEmpty()) {
        CString rest = m_strParamText;
        rest.Trim();
        // Takes one item a turn; the item without a following comma is the last. "TEXT:City,
        // DIGI:Year" gives City as text and then, once trimmed, Year as a number.
        for (;;) {
            const int comma = rest.Find(',');
            CString item = comma < 0 ? rest : rest.Left(comma);
            item.Trim();
            const int colon = item.Find(':');
            // An item without a colon is passed over without a message.
            if (colon >= 0) {
                const CString kind = item.Left(colon), name = item.Mid(colon + 1);
                int fieldKind = -1;
                if (kind == "DIGI")
                    fieldKind = kFieldDouble;
                else if (kind == "TEXT")
                    fieldKind = kFieldText;
                else if (kind == "DATE")
                    fieldKind = kFieldDate;
                // An unknown kind adds a message but no row, so names, kinds and formats stay
                // equally long.
                if (fieldKind < 0) {
                    CMsgBatch::AddStringId(kIdsBadParameter, TRUE);
                } else {
                    names.Add(name);
                    kinds.push_back(fieldKind);
                    formats.Add(fieldKind == kFieldDate ? GetDefaultFormatForFieldType(kFieldDate) : CString());
                }
            }
            if (comma < 0)
                break;
            rest = rest.Mid(comma + 1);
        }
    } else {
        for (int i = 0; i < m_aParamNames.GetSize(); ++i) {
            // A name without a type of its own counts as text, so m_aParamTypes may be shorter
            // than the names.
            const int dao = size_t(i) < m_aParamTypes.size() ? m_aParamTypes[size_t(i)] : dbText;
            names.Add(m_aParamNames[i]);
            kinds.push_back(DaoTypeToFieldKind(dao));
            formats.Add(dao == dbDate ? GetDefaultFormatForFieldType(kFieldDate) : CString());
        }
    }
    m_grid.SetFields(names, kinds, formats, nullptr, nullptr, nullptr, kValueColumn, 0);
}

BOOL CDlgQueryParams::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    m_grid.PlaceOver(this, IDC_GRID);
    FillGrid();
    m_grid.SetFocus();
    return FALSE;
}

void CDlgQueryParams::OnOK()
{
    m_aNames.RemoveAll();
    m_aValues.RemoveAll();
    // The flag is TRUE only for a parameter text whose values are not wanted as typed; parameters
    // given by name and DAO type pass FALSE.
    m_grid.GetParams(m_aNames, m_aValues, !m_strParamText.IsEmpty() && !m_bValuesAsTyped);
    EndDialog(IDOK);
}

LRESULT CDlgQueryParams::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
