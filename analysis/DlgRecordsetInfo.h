// The properties of a record set and of the current cell, with the query the
// record set was opened on.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CDaoRecordset;

class CDlgRecordsetInfo : public CDialog {
public:
    static constexpr UINT IDD = 368;
    static constexpr int IDC_FIRST_LINE = 1468; // up to 1475
    static constexpr int kLineCount = 8;
    static constexpr int IDC_QUERY = 1278;

    CDlgRecordsetInfo(const CStringArray* lines, CDaoRecordset* records, const CString& sql, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The text of the query box.
    CString QueryText() const;
    // A statement as shown: upper case, trimmed on the left, without its TOP clause.
    static CString ShownStatement(const CString& sql);

    // Filled by the opener after construction.
    CStringArray m_aStatements;

private:
    CStringArray m_aLines;
    CDaoRecordset* m_pRecords;
    CString m_strSql;
};
