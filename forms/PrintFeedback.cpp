/*
 * Words the result of a print job for the status bar and answers whether printing can be offered,
 * without creating the print setup just to ask.
 */
#include "forms/PrintFeedback.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/WinApp.h"

CString PrintedPagesText(int pages, const CPrintInfo& info)
{
    if (pages < 0)
        return CString();
    CString text;
    text.Format(CString::FromUtf8("已打印 %d 页").GetString(), pages);
    if (!info.m_strOutputFile.IsEmpty())
        text += CString::FromUtf8("，文件：") + info.m_strOutputFile;
    return text;
}

void ShowPrintedPages(int pages, const CPrintInfo& info)
{
    const CString text = PrintedPagesText(pages, info);
    // The cast gives null when there is no main window or it is not a frame; the text is then
    // dropped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); frame && !text.IsEmpty())
        frame->SetMessageText(text.GetString());
}

BOOL HasDefaultPrinter()
{
    CPrintSetup* made = CPrintSetup::GetCurrentIfMade();
    return CPrintSetup::IsCurrentPending() || (made && made->HasPrinter());
}
