/*
 * Holds the options in its own members between opening and OK. The constructor copies them from
 * the application, the data exchange moves them to and from the controls, and the caller stores
 * them afterwards. The label colours take another way: they are read when the dialog opens and
 * written back by OnOK itself.
 */
#include "app/DlgOptions.h"

#include "app/ZarnApp.h"

namespace {
enum : int {
    IDC_TREE_TIPS = 1412,
    IDC_UNIT_TIPS = 1413,
    IDC_DICT_PROMPT = 1414,
    IDC_REC_PROMPT = 1415,
    IDC_LOAD_LAST = 1416,
    IDC_MRU = 1417,
    IDC_NUM_MRU = 1418,
    IDC_ENTER_AS_TAB = 1475,
    IDC_MOVE_NEXT = 1478,
    IDC_PRN_PARAM = 1497,
    IDC_CHANGE_TRIGGER = 1498,
    IDC_SPLIT_PRINT = 1499,
};
} // namespace

// Copying here means that edits do not touch the application while the dialog is open.
CDlgOptions::CDlgOptions(const CZarnApp& app, CWnd* pParent)
    : CDialog(IDD, pParent), m_bDictPrompt(app.m_bDictPrompt), m_bLoadLast(app.m_bLoadLast), m_bMRU(app.m_bMRU),
      m_bRecPrompt(app.m_bRecPrompt), m_bTreeTips(app.m_bTreeTips), m_bUnitTips(app.m_bUnitTips),
      m_nNumMRU(app.m_nNumMRU), m_bEnterAsTab(app.m_bEnterAsTab), m_bMoveNext(app.m_bMoveNext),
      m_bPrnParam(app.m_bPrnParam), m_bChangeTriggerField(app.m_bChangeTriggerField), m_bSplitPrint(app.m_bSplitPrint)
{
    SetHelpTopic("::/Web/dlg_opt_in_explore.txt");
}

BOOL CDlgOptions::OnInitDialog()
{
    if (const CZarnApp* app = CZarnApp::Get()) {
        // The order is label, text, label, text for the two pairs; OnOK relies on the same order.
        m_labelColours[0] = app->m_crLableColor1;
        m_labelColours[1] = app->m_crLableTextColor1;
        m_labelColours[2] = app->m_crLableColor2;
        m_labelColours[3] = app->m_crLableTextColor2;
    }
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_NUM_MRU);
    return TRUE;
}

void CDlgOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_DICT_PROMPT, m_bDictPrompt);
    DDX_Check(pDX, IDC_LOAD_LAST, m_bLoadLast);
    DDX_Check(pDX, IDC_MRU, m_bMRU);
    DDX_Check(pDX, IDC_REC_PROMPT, m_bRecPrompt);
    DDX_Check(pDX, IDC_TREE_TIPS, m_bTreeTips);
    DDX_Check(pDX, IDC_UNIT_TIPS, m_bUnitTips);
    DDX_Text(pDX, IDC_NUM_MRU, m_nNumMRU);
    // Checked right after its own field, since the MFC range check reports on the control
    // exchanged last. With the limit of 10, 0 and 10 pass and 11 keeps the dialog open.
    DDV_MinMaxInt(pDX, m_nNumMRU, 0, kMaxRecent);
    DDX_Check(pDX, IDC_ENTER_AS_TAB, m_bEnterAsTab);
    DDX_Check(pDX, IDC_MOVE_NEXT, m_bMoveNext);
    DDX_Check(pDX, IDC_PRN_PARAM, m_bPrnParam);
    DDX_Check(pDX, IDC_CHANGE_TRIGGER, m_bChangeTriggerField);
    DDX_Check(pDX, IDC_SPLIT_PRINT, m_bSplitPrint);
}

void CDlgOptions::OnOK()
{
    if (CZarnApp* app = CZarnApp::Get()) {
        // Only the colours are stored here; a caller that ignores the members after OK loses the
        // other options.
        app->m_crLableColor1 = m_labelColours[0];
        app->m_crLableTextColor1 = m_labelColours[1];
        app->m_crLableColor2 = m_labelColours[2];
        app->m_crLableTextColor2 = m_labelColours[3];
    }
    CDialog::OnOK();
}
