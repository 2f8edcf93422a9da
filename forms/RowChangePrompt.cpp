// The question after a failed write: the program's dialog, or else a yes/no
// box that holds the reason and its details.
#include "forms/RowChangePrompt.h"

#include "platform/core/MessageBox.h"

#include <utility>

static RowChangeDialog& Installed()
{
    static RowChangeDialog dialog;
    return dialog;
}

RowChangeDialog SetRowChangeDialog(RowChangeDialog dialog) { return std::exchange(Installed(), std::move(dialog)); }

int AskCancelRowChanges(const CString& table, const CString& text, const CString& details)
{
    if (Installed())
        return Installed()(table, text, details);
    CString shown = text;
    if (!details.IsEmpty() && details != text)
        shown += "\r\n" + details;
    shown += "\r\n" + CString::FromUtf8("取消对当前行的改变吗？");
    // 否 is the default: Enter keeps the edits.
    return AfxMessageBox(shown.GetString(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}
