#include "units/StoredDocuments.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/DocumentOpener.h"
#include "platform/ui/WaitCursor.h"
#include "units/LongBinary.h"

#include <new>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsUnknownException = 154;

DocumentProgramLookup& Lookup()
{
    static DocumentProgramLookup lookup;
    return lookup;
}

// Each extension opened in this run with the number of its last file. Every
// program counts as one that does not keep its file locked: each opening
// gets a new number.
struct OpenedExtension {
    CString extension;
    int counter = 0;
};

std::vector<OpenedExtension>& Opened()
{
    static std::vector<OpenedExtension> opened;
    return opened;
}

OpenedExtension* FindOpened(const CString& extension)
{
    for (OpenedExtension& e : Opened())
        if (e.extension == extension)
            return &e;
    return nullptr;
}

CString DocumentPath(const CString& folder, int number, const CString& extension)
{
    CString path;
    path.Format("%s/%s%d%s", folder.GetString(), CString::FromUtf8("数据库中的文档").GetString(), number,
                extension.GetString());
    return path;
}

void RemoveQuietly(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (CException* e) {
        e->Delete();
    }
}

// The document's bytes as a new owner-only file; FALSE (a message shown) on failure.
BOOL WriteDocument(const CString& path, const BYTE* bytes, int count)
{
    return RunShowingFileErrors([&] {
        CreatePrivateFile(path);
        CFile file(path, CFile::modeWrite);
        file.Write(bytes, UINT(count));
        file.Close();
    });
}

} // namespace

DocumentProgramLookup SetDocumentProgramLookup(DocumentProgramLookup lookup)
{
    DocumentProgramLookup previous = std::move(Lookup());
    Lookup() = std::move(lookup);
    return previous;
}

void ResetOpenedDocuments() { Opened().clear(); }

BOOL RunShowingFileErrors(const std::function<void()>& write)
{
    try {
        write();
        return TRUE;
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsNoMemory);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsNoMemory);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kIdsUnknownException);
    }
    return FALSE;
}

void ShowOpenFailure(int result, const CString& path)
{
    CMsgBatch batch;
    CMsgBatch::AddText(CString::FromUtf8("打开数据库中的文档类型或其他大二进制类型数据失败。"));
    CMsgBatch::AddDetail(OpenFailureDetails(result, path));
}

CString OpenFailureDetails(int result, const CString& path)
{
    const auto withPath = [&](const char* utf8) {
        CString text = CString::FromUtf8(utf8);
        text.Replace("%", path);
        return text;
    };
    switch (result) {
    case 0: return CString::FromUtf8("内存或资源不够。");
    case 2: return withPath("指定的文件%没有找到。");
    case 3: return withPath("指定的文件路径%没有找到。");
    case 5: return CString::FromUtf8("操作系统拒绝存取指定的文件：") + path + CString::FromUtf8("。");
    case 8: return CString::FromUtf8("没有足够的内存来完成本次文件打开操作。");
    case 26: return CString::FromUtf8("工享冲突。");
    case 27: return withPath("文件关联不完整或无效。文件名：%。");
    case 28:
    case 30: return CString::FromUtf8("动态数据交换DDE错误。");
    case 29: return CString::FromUtf8("动态数据交换DDE失败。");
    case 31: {
        CString extension = GetPathExtension(path);
        CString text = CString::FromUtf8("没有找到与指定的文件扩展名%相关联的软件。");
        text.Replace("%", extension.IsEmpty() ? path : extension.Mid(1));
        return text;
    }
    case 32: {
        const CString why = DocumentTypeReaderProblem();
        return why.IsEmpty() ? CString::FromUtf8("指定的动态连接库DLL没找到。")
                             : why + CString::FromUtf8("。没有它不能查看文件的内容，所以不打开文件。");
    }
    default: return CString();
    }
}

namespace {

// The program "doc.cfg" names for the extension; empty for the desktop's choice.
CString NamedProgramFor(const CString& extension)
{
    return Lookup() && !extension.IsEmpty() ? Lookup()(extension) : CString();
}

} // namespace

int OpenWithProgram(const CString& path)
{
    const CString program = NamedProgramFor(GetPathExtension(path));
    const int result = OpenDocument(path, program);
    if (result <= 32)
        ShowOpenFailure(result, path);
    return result;
}

int OpenLinkedFile(const CString& path, const CString& projectFolder)
{
    const std::string local = CFile::ToSystemPath(path);
    if (!local.empty() && local[0] == '/')
        return OpenWithProgram(path);
    if (projectFolder.IsEmpty() || local.empty()) {
        ShowOpenFailure(kOpenFileNotFound, path);
        return kOpenFileNotFound;
    }
    return OpenWithProgram(projectFolder + "/" + path);
}

int OpenDocumentBytes(const BYTE* bytes, int count, const CString& extension, const CString& description)
{
    (void)description; // the kind's name only mattered for programs that lock their files
    if (!bytes || count <= 0)
        return 0;
    // The extension comes from the stored value: it must name a document
    // type (and so cannot leave the folder); without one no program can be
    // chosen for the file.
    if (!IsDocumentExtension(extension) && (!IsPlainExtension(extension) || NamedProgramFor(extension).IsEmpty())) {
        ShowOpenFailure(kOpenNoAssociation, CString("*") + extension);
        return 0;
    }
    CWaitCursor wait;
    const CString folder = TempFilesFolder();
    if (folder.IsEmpty())
        return 0;
    OpenedExtension* opened = FindOpened(extension);
    int number = 0;
    if (opened) {
        RemoveQuietly(DocumentPath(folder, opened->counter, extension));
        number = ++opened->counter;
    }
    const CString path = DocumentPath(folder, number, extension);
    RemoveQuietly(path); // left by an earlier opening whose program did not start
    if (!WriteDocument(path, bytes, count))
        return 0;
    const int result = OpenWithProgram(path);
    if (result == kOpenTypeRefused)
        RemoveQuietly(path); // its bytes are no document: nothing of them stays on disk
    if (result > 32 && !opened)
        Opened().push_back({extension, 0});
    return result > 32;
}
