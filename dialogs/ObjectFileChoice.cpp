/*
 * Opens a modal box that accepts existing files of any type and hands back the chosen path; on
 * cancel the caller's string stays untouched.
 */
#include "dialogs/ObjectFileChoice.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"

namespace {

constexpr char kObjectFileFilter[] = "所有文件(*.*)|*.*||";
constexpr char kInsertObjectCaption[] = "插入新对象";

} // namespace

BOOL ChooseObjectFile(CWnd* parent, CString& path)
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    CString::FromUtf8(kObjectFileFilter), parent);
    dlg.SetTitle(CString::FromUtf8(kInsertObjectCaption));
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    return TRUE;
}
