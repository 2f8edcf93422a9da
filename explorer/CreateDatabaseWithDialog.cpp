/*
 * Runs the creation dialog, builds the database from its entries and reports the outcome. Reasons
 * can arrive by two ways, the messages array and the static CMsgBatch, and both decide what is
 * shown. The status bar text is set before the build and put back once the reports are closed.
 */
#include "explorer/CreateDatabaseWithDialog.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "explorer/DlgCreateDb.h"
#include "explorer/DlgCreateDbReport.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT IDS_CREATING = 416;
constexpr UINT IDS_CREATED = 418;
constexpr UINT IDS_NOT_CREATED = 423;
constexpr UINT IDS_IDLE_PROMPT = 113;

void ShowStatus(UINT id)
{
    // The cast gives null when there is no main window or it is no frame, and the status text is
    // then skipped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(LoadStringById(id));
}

// "1) line\r\n" for each line, numbered on from `number`.
void AppendNumbered(CString& report, const CStringArray& lines, int& number)
{
    // The number is passed by reference so that it runs on across calls: two messages and one
    // batch text come out as 1), 2) and 3).
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString prefix;
        prefix.Format("%d) ", number++);
        report += prefix + lines[i] + "\r\n";
    }
}

} // namespace

BOOL CreateDatabaseWithDialog(const CString& projectPath)
{
    CMsgBatch batch;
    CDlgCreateDb dialog;
    dialog.m_strProjectPath = projectPath;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    BOOL created = FALSE;
    {
        CWaitCursor wait;
        ShowStatus(IDS_CREATING);
        CProjectDatabase database;
        CString path = dialog.m_strProjectPath;
        CStringArray messages;
        created = database.CreateFromProject(path, dialog.m_strPassword, dialog.m_strUserName, messages);
        if (created && messages.GetSize() == 0) {
            CString text = LoadStringById(IDS_CREATED);
            text.Replace("%", path);
            AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
        // The plain failure box is for a failure that left no reason at all; any text leads to the
        // report, even after a success.
        if (!created && messages.GetSize() == 0 && CMsgBatch::IsEmpty()) {
            AfxMessageBox(IDS_NOT_CREATED, MB_OK);
        } else if (messages.GetSize() > 0 || !CMsgBatch::IsEmpty()) {
            CString report;
            int number = 1;
            AppendNumbered(report, messages, number);
            AppendNumbered(report, CMsgBatch::GetTexts(), number);
            AppendNumbered(report, CMsgBatch::GetDetails(), number);
            // The texts are already copied into the report, so the batch is emptied before the
            // dialog opens.
            CMsgBatch::Clear();
            CDlgCreateDbReport(report, created).DoModal();
        }
        ShowStatus(IDS_IDLE_PROMPT);
    }
    return created;
}
