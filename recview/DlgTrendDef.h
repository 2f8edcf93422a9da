// The trend definition dialog: the table, the x axis (a date field grouped
// by time, key fields or a typed list of fields), the values and their
// statistic, an optional period with year or day comparisons, extra
// conditions and up to ten trend lines from a master table's records. OK
// leaves the definition in the result members; openers that do not show
// the dialog set them themselves and hand the object over the same way.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"

class CZarnDoc;

class CDlgTrendDef : public CDialog {
public:
    static constexpr UINT IDD = 446;

    CDlgTrendDef(CZarnDoc* doc, CWnd* pParent = nullptr);
    ~CDlgTrendDef() override;

    // The results, filled by OK or by an opener that does not show the dialog.
    CString m_strTable;
    CStringArray m_saXFields;
    CStringArray m_saXNames;
    CStringArray m_saXFormats;
    CStringArray m_saYFields;
    CStringArray m_saYFormats;
    // "Sum", "Avg", "Count", "Min", "Max", "StDev", "StDevP", "Var", "VarP" or empty.
    CString m_strAggregate;
    CString m_strDateField;
    // 1 when the x axis is the date field grouped by time.
    int m_bDateAxis = 0;
    // 0 day, 1 month, 2 quarter, 3 year, 4 week, 5 hour, 6 minute, 7 second.
    int m_nGranularity = -1;
    // 1 when the x axis was typed as a list of fields.
    int m_bGroupByX = 0;
    // The period's condition when one is chosen.
    CString m_strWhere;
    // The condition grid's description, joined to the condition by the view.
    CString m_strCondDescription;
    // One condition per trend line.
    CStringArray m_saLines;
    // One condition per compared year or day, with its label.
    CStringArray m_saClues;
    CStringArray m_saClueNames;
    CString m_strTitle;
    CStringArray m_saReserved;
    CUIntArray m_aReserved;
    // Passed through from the opener.
    CString m_strName;
    CString m_strTip;
    CString m_strCondText;
    CString m_strFilter;
    CString m_strGroupBy;
    int m_bPlainTable = 1;
    CString m_strSQL;
    CUIntArray m_aYColumns;
    CUIntArray m_aYColumnsMore;

protected:
    CZarnDoc* m_pDoc;
};
