/*
 * Handles the start of a project file and reports exceptions raised by file work. One function
 * serves both directions, chosen by the archive's mode, so storing and loading must keep the same
 * order: raw title bytes, then the version string.
 */
#include "project/ProjectFile.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"

#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"
#include "platform/core/String.h"
#include "platform/core/StringTable.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_NOT_PROJECT_FILE = 691;
constexpr UINT IDS_PROJECT_TITLE = 692;
constexpr UINT IDS_PROJECT_VERSION = 693;

} // namespace

BOOL SerializeProjectHeader(CArchive& ar)
{
    const CString title = LoadStringById(IDS_PROJECT_TITLE);
    // The file holds no length for the title: the resource string decides how many bytes are
    // written and compared.
    const UINT length = UINT(title.GetLength());
    if (!ar.IsLoading()) {
        ar.Write(title.GetString(), length);
        ar << LoadStringById(IDS_PROJECT_VERSION);
        return TRUE;
    }
    std::vector<char> read(length);
    // Testing the bytes left first refuses a short file without trying the read.
    if (ar.GetBytesLeft() < length || ar.Read(read.data(), length) != length
        || std::memcmp(read.data(), title.GetString(), length) != 0) {
        AfxMessageBox(IDS_NOT_PROJECT_FILE, MB_OK);
        return FALSE;
    }
    CString version;
    // Read only to move the archive past it; the value is dropped.
    ar >> version;
    return TRUE;
}

void ShowProjectFileException(CException* e)
{
    if (auto* fe = dynamic_cast<CFileException*>(e)) {
        AfxMessageBox(GetFileExceptionText(fe), MB_OK);
    } else if (dynamic_cast<CMemoryException*>(e)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } else if (dynamic_cast<CArchiveException*>(e)) {
        char text[512] = {};
        if (e->GetErrorMessage(text, sizeof text))
            AfxMessageBox(text, MB_OK);
    }
    // Runs also when no box was shown, so callers must not use `e` afterwards.
    e->Delete();
}
