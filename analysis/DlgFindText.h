// The text-find dialog of the form view: the text (with the texts found
// before in its list), case and whole-word matching, where and which way.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgFindText : public CDialog {
public:
    static constexpr UINT IDD = 177;
    static constexpr int IDC_WHOLE_TABLE = 1101; // 当前表单, 当前列 follow
    static constexpr int IDC_CURRENT_COLUMN = 1103;
    static constexpr int IDC_TEXT = 1104;
    static constexpr int IDC_MATCH_CASE = 1105;
    static constexpr int IDC_WHOLE_WORD = 1106;
    static constexpr int IDC_UP = 1107;
    static constexpr int IDC_DOWN = 1108;
    // The texts the history keeps.
    static constexpr int kHistorySize = 20;
    enum Scope { kWholeTable = 0, kCurrentForm = 1, kCurrentColumn = 2 };
    enum Direction { kUp = 0, kDown = 1 };

    explicit CDlgFindText(const CString& text, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The texts found in this run of the program, newest first.
    static const CStringArray& History();
    static void ClearHistory();

    CString m_strText;
    BOOL m_bMatchCase = FALSE;
    BOOL m_bWholeWord = FALSE;
    int m_nScope = kWholeTable;
    int m_nDirection = kDown;

private:
    CComboBox m_texts;
};
