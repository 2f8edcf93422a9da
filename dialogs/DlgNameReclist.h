// The save-record-list dialog (386): the name, tip and icon number a record
// list is kept under. OK tidies the name's backslashes, which the navigator
// reads as folders.
#pragma once

#include "dialogs/DlgNameQuery.h"

class CDlgNameReclist : public CDlgNameQuery {
public:
    enum { IDD = 386 };
    static constexpr int kMaxName = 500;
    static constexpr int kMaxTip = 200;

    CDlgNameReclist(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// Backslashes off both ends, and each run of them inside as one: "\a\\b\"
// becomes "a\b".
CString TidyFolderName(const CString& name);
// OK of the naming dialogs that tidy the name: the exchange, then the name
// tidied; FALSE when the exchange refused a value.
BOOL EndWithTidyName(CDialog& dialog, CString& name);
