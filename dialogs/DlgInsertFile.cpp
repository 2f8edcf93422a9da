/*
 * Wraps a file box with its own title, OK text and a two-way choice bound to m_nLink;
 * OFN_FILEMUSTEXIST is added whatever flags the caller passes.
 */
#include "dialogs/DlgInsertFile.h"

#include "dialogs/DlgOpenPic.h"
#include "platform/core/StringTable.h"

namespace
{

constexpr UINT kIdsInsertDocument = 603; // "插入文档"

} // namespace

CDlgInsertFile::CDlgInsertFile(DWORD flags, const char* filter, CWnd* pParent)
    : m_box(TRUE, nullptr, nullptr, flags | OFN_FILEMUSTEXIST, filter, pParent)
{
    m_box.SetTitle(LoadStringById(kIdsInsertDocument));
    m_box.SetOkText(FileBoxOkText(CString::FromUtf8("插入")));
    m_box.AddChoice("", CString::FromUtf8("嵌入(将文件内容插入数据库)"), CString::FromUtf8("链接(将文件名插入数据库)"),
                    &m_nLink);
}
