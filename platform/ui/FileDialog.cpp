#include "platform/ui/FileDialog.h"

#include "platform/core/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace {

FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

// "A|*.a;*.b|B (*.c)|*.c||" → "A (*.a *.b)", "B (*.c)": a text that shows
// its patterns already keeps them.
QStringList ToQtFilters(const CString& filter)
{
    const QStringList parts = filter.ToQString().split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << (parts[i].endsWith(')') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return filters;
}

int RunQtDialog(const FileDialogRequest& request, CString& chosen)
{
    // Without a widget application there is no screen to ask on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    QFileDialog box;
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    box.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
    box.setNameFilters(ToQtFilters(request.filter));
    box.setDefaultSuffix(request.defaultExt.ToQString());
    if (!request.initialDir.IsEmpty())
        box.setDirectory(request.initialDir.ToQString());
    if (!request.fileName.IsEmpty())
        box.selectFile(request.fileName.ToQString());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return IDCANCEL;
    chosen = CString::FromQString(box.selectedFiles().first());
    return IDOK;
}

} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) { return std::exchange(Handler(), std::move(handler)); }

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd*)
{
    m_request.open = bOpenFileDialog;
    m_request.defaultExt = lpszDefExt ? lpszDefExt : "";
    m_request.fileName = lpszFileName ? lpszFileName : "";
    m_request.flags = dwFlags;
    m_request.filter = lpszFilter ? lpszFilter : "";
}

INT_PTR CFileDialog::DoModal()
{
    m_request.initialDir = m_strInitialDir;
    CString chosen;
    const int result = Handler() ? Handler()(m_request, chosen) : RunQtDialog(m_request, chosen);
    if (result != IDOK || chosen.IsEmpty())
        return IDCANCEL;
    m_strPathName = chosen;
    return IDOK;
}

CString CFileDialog::GetFileExt() const
{
    const int slash = m_strPathName.ReverseFind('/');
    const int dot = m_strPathName.ReverseFind('.');
    return dot > slash ? m_strPathName.Mid(dot + 1) : CString();
}
