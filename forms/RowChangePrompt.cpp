// Until the row-change dialog exists the question goes through a yes/no box
// that holds the reason and its details.
#include "forms/RowChangePrompt.h"

#include "platform/core/MessageBox.h"

int AskCancelRowChanges(const CString& table, const CString& text, const CString& details)
{
    (void)table;
    CString shown = text;
    if (!details.IsEmpty() && details != text)
        shown += "\r\n" + details;
    shown += "\r\n" + CString::FromUtf8("取消对当前行的改变吗？");
    return AfxMessageBox(shown.GetString(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
