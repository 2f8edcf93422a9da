#include "dialogs/DlgOpenPic.h"

namespace
{

constexpr char kOkAccelerator[] = "(&O)";

CString Utf8Text(const char* text) { return CString::FromUtf8(text); }

} // namespace

CString FileBoxOkText(const char* caption)
{
    return CString(caption) + kOkAccelerator;
}

CDlgOpenPic::CDlgOpenPic(DWORD flags, const char* filter, const char* caption, CWnd* pParent)
    : m_box(TRUE, nullptr, nullptr, flags | OFN_FILEMUSTEXIST, filter, pParent)
{
    if (caption && *caption) {
        m_box.SetTitle(caption);
        m_box.SetOkText(FileBoxOkText(caption));
    }
}

void CDlgOpenPic::ShowLinkOptions()
{
    m_box.AddChoice(Utf8Text("选项"), Utf8Text("嵌入"), Utf8Text("链接"), &m_nLink);
}

INT_PTR CDlgOpenPic::DoModal()
{
    m_box.m_strInitialDir = m_strInitialDir;
    return m_box.DoModal();
}
