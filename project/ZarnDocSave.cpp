// The document's life with its files: new, open, save, Save As and the
// question before closing, by kind (project, frame file, table file).
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectTailFile.h"
#include "grid/TableFile.h"
#include "grid/TablesFile.h"
#include "project/DefinitionListView.h"
#include "project/NewDocumentSource.h"
#include "project/ProjectFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr UINT IDS_FRAME_EXT = 277;         // "frm"
constexpr UINT IDS_NOTHING_TO_SAVE = 291;   // no forms
constexpr UINT IDS_FRAME_FILE_ONLY = 293;   // a frame file under another extension
constexpr UINT IDS_TABLE_EXT = 294;         // "tbs"
constexpr UINT IDS_PROJECT_EXT = 394;       // "ddp"
constexpr UINT IDS_EMPTY_PROJECT = 419;
constexpr UINT IDS_PROJECT_FILTER = 584;
constexpr UINT IDS_NEW_PROJECT_NAME = 588;
constexpr UINT IDS_NEW_TABLE_NAME = 594;
constexpr UINT IDS_TABLE_FILTER = 620;
constexpr UINT IDS_PROJECT_EXT_UNEXPECTED = 621;
constexpr UINT IDS_TABLE_EXT_UNEXPECTED = 622;
constexpr UINT IDS_UNTITLED = 61443;
constexpr UINT IDS_ASK_TO_SAVE = 61699;

CString& DocumentFolder()
{
    static CString folder;
    return folder;
}

int LastSeparator(const CString& path) { return std::max(path.ReverseFind('/'), path.ReverseFind('\\')); }

// The text after the last dot; none when the dot is the path's first character.
CString ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot > 0 ? path.Mid(dot + 1) : CString();
}

BOOL EndsWithFrameExtension(const CString& path)
{
    const CString tail = "." + LoadStringById(IDS_FRAME_EXT);
    return path.GetLength() >= tail.GetLength() && path.Right(tail.GetLength()) == tail;
}

// A missing file counts as read-only, as the file attribute query answers
// all bits for it; so does a file without any write permission.
BOOL IsReadOnlyPath(const CString& path)
{
    if (path.IsEmpty())
        return TRUE;
    const std::string system = CFile::ToSystemPath(path);
    struct stat st;
    if (::stat(system.c_str(), &st) != 0)
        return TRUE;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(system.c_str(), W_OK) != 0;
}

INewDocumentSource* g_newDocumentSource = nullptr;

CString NewDocumentName(BOOL table)
{
    if (INewDocumentSource* source = g_newDocumentSource)
        return table ? source->NextTableName() : source->NextProjectName();
    return LoadStringById(table ? IDS_NEW_TABLE_NAME : IDS_NEW_PROJECT_NAME) + "1";
}

// The path name of a new document of its kind, "Table<n>" or
// "DDProject<n>", in the document folder.
void TakeNewName(CZarnDoc& doc)
{
    const CString name = NewDocumentName(doc.HasNoProject());
    const CString& folder = DocumentFolder();
    doc.SetPathName(folder.IsEmpty() ? name : folder + "/" + name, FALSE);
    if (!doc.HasNoProject())
        doc.SetProjectPath(name);
}

// Nothing to save: a stand-alone document without forms (string 291) or
// an empty project (string 419).
BOOL CheckSavable(CZarnDoc& doc)
{
    if (!doc.HasNoProject())
        return doc.PrepareProjectSave(TRUE);
    if (!doc.GetFormList().IsEmpty())
        return TRUE;
    AfxMessageBox(IDS_NOTHING_TO_SAVE, MB_OK);
    return FALSE;
}

void FocusFirstView(const CDocument& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    CView* view = pos ? doc.GetNextView(pos) : nullptr;
    if (view && view->GetSafeHwnd())
        view->SetFocus();
}

} // namespace

void CZarnDoc::SetNewDocumentSource(INewDocumentSource* source) { g_newDocumentSource = source; }

INewDocumentSource* CZarnDoc::GetNewDocumentSource() { return g_newDocumentSource; }

const CString& CZarnDoc::GetDocumentFolder() { return DocumentFolder(); }

void CZarnDoc::SetDocumentFolderFromPath(const CString& path)
{
    const int slash = LastSeparator(path);
    DocumentFolder() = slash < 0 ? CString() : path.Left(slash);
}

BOOL CZarnDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_bNoProject = g_newDocumentSource && g_newDocumentSource->IsNewTableAsked();
    TakeNewName(*this);
    SetInputPanelModeForForms(*this);
    return TRUE;
}

BOOL CZarnDoc::IsBlankNewProject() const
{
    return !m_bNoProject && m_nItemKind == KIND_NONE && m_formList.IsEmpty() && IsDesignEmpty() && !m_pDatabase &&
           m_strConnect.IsEmpty() && !m_bModified;
}

BOOL CZarnDoc::BecomeNewTableFile()
{
    if (!IsBlankNewProject())
        return FALSE;
    m_bNoProject = TRUE;
    TakeNewName(*this);
    // The project window lets the project go.
    SetProjectPath(CString());
    SetInputPanelModeForForms(*this);
    return TRUE;
}

BOOL CZarnDoc::OnOpenDocument(const char* lpszPathName)
{
    const CString path = lpszPathName;
    m_bNoProject = TRUE;
    // Case matters: "x.DDP" is not a project.
    if (ExtensionOf(path) == LoadStringById(IDS_PROJECT_EXT)) {
        if (!LoadProjectFile(path))
            return FALSE;
        m_bNoProject = FALSE;
        SetDocumentFolderFromPath(path);
        return TRUE;
    }
    // A frame file is a plain archive of the forms; a table file keeps that
    // archive in a compound file, or is one itself when written before.
    if (!EndsWithFrameExtension(path))
        return OpenTableFile(path);
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(GetFileExceptionText(&error), MB_OK);
        return FALSE;
    }
    return LoadFormsFrom(file);
}

BOOL CZarnDoc::OpenTableFile(const CString& path)
{
    std::vector<BYTE> archive;
    try {
        archive = ReadTableFileArchive(path);
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        AfxMessageBox(kIdsBadFileFormat, MB_OK);
        e->Delete();
        return FALSE;
    }
    CMemFile memory(archive.data(), UINT(archive.size()));
    return LoadFormsFrom(memory);
}

// Reads the forms from a plain archive in `file`; TRUE when one is active.
BOOL CZarnDoc::LoadFormsFrom(CFile& file)
{
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Abort();
    SetInputPanelModeForForms(*this);
    return m_pActiveForm != nullptr;
}

void CZarnDoc::Serialize(CArchive& ar) { SerializeFormList(ar, 1, 0); }

// A frame or table file is built in memory and replaces the old one in one
// step, so a failed write leaves the old file whole. A table file wraps the
// archive in a compound file.
BOOL CZarnDoc::SaveFormsFile(const CString& path, BOOL tableFile)
{
    try {
        CMemFile memory;
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = this;
        const int stored = SerializeFormList(ar, 1, 0);
        ar.Close();
        if (!stored)
            return FALSE;
        if (!tableFile) {
            ReplaceFileContents(path, memory);
            return TRUE;
        }
        const size_t length = size_t(memory.GetLength());
        const std::unique_ptr<BYTE, decltype(&free)> archive(memory.Detach(), &free);
        const std::vector<BYTE> file = BuildTableFile(archive.get(), length);
        ReplaceFileContents(path, file.data(), file.size());
    } catch (CException* e) {
        ShowProjectFileException(e);
        return FALSE;
    }
    return TRUE;
}

BOOL CZarnDoc::OnSaveDocument(const char* lpszPathName)
{
    const CString path = lpszPathName;
    BOOL saved = FALSE;
    if (!m_bNoProject) {
        saved = WriteProjectFile(path, m_bSaveAs);
    } else if (m_formList.IsEmpty()) {
        AfxMessageBox(IDS_NOTHING_TO_SAVE, MB_OK);
    } else if (m_formList.GetFileRole() == 1 || m_formList.GetFileRole() == 2) {
        if (EndsWithFrameExtension(path))
            saved = SaveFormsFile(path, FALSE);
        else
            AfxMessageBox(IDS_FRAME_FILE_ONLY, MB_OK);
    } else {
        m_formList.SetFileRole(3);
        saved = SaveFormsFile(path, TRUE);
    }
    if (!saved)
        return FALSE;
    MarkModified(FALSE);
    m_bPendingChange = 0;
    ResetUndoLog();
    m_designTreeMarks.ClearMarks();
    SetDocumentFolderFromPath(path);
    SetPathName(path, TRUE);
    return TRUE;
}

void CZarnDoc::DeleteContents()
{
    ResetCurrentItem();
    // The records name forms by id: none of them may replay on what comes next.
    ResetUndoLog();
    DeleteUndoLogFiles();
    CDocument::DeleteContents();
}

BOOL CommitListDefinitions(CZarnDoc* doc)
{
    BOOL stored = TRUE;
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;)
        if (auto* list = dynamic_cast<IDefinitionListView*>(doc->GetNextView(pos)))
            stored = list->StoreList(doc) && stored;
    return stored;
}

BOOL CZarnDoc::PrepareProjectSave(BOOL tell)
{
    CommitListDefinitions(this);
    CommitCurrentForm(0);
    if (!IsDesignEmpty())
        return TRUE;
    if (tell)
        AfxMessageBox(IDS_EMPTY_PROJECT, MB_OK);
    return FALSE;
}

int CZarnDoc::SaveDocumentCommand()
{
    m_bSaveAs = 0;
    CMsgBatch batch;
    if (!CheckSavable(*this))
        return 0;
    if (IsReadOnlyPath(GetPathName()))
        return SaveDocumentAs();
    // A failed save is no success: the document stays modified and open.
    if (!DoFileSave())
        return 0;
    if (!m_bNoProject)
        UpdateItemTitle(m_strCurrentItem, 1);
    return 1;
}

int CZarnDoc::SaveDocumentAs()
{
    m_bSaveAs = 1;
    CMsgBatch batch;
    if (!CheckSavable(*this))
        return 0;
    const BOOL project = !m_bNoProject;
    const CString ext = LoadStringById(project ? IDS_PROJECT_EXT : IDS_TABLE_EXT);
    CFileDialog box(FALSE, ext, GetPathName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    LoadStringById(project ? IDS_PROJECT_FILTER : IDS_TABLE_FILTER));
    box.m_strInitialDir = DocumentFolder();
    if (box.DoModal() != IDOK)
        return 0;
    const CString path = box.GetPathName();
    if (box.GetFileExt().CompareNoCase(ext) != 0)
        CMsgBatch::AddStringId(project ? IDS_PROJECT_EXT_UNEXPECTED : IDS_TABLE_EXT_UNEXPECTED);
    if (!OnSaveDocument(path))
        return 0;
    if (project)
        UpdateItemTitle(m_strCurrentItem, 1);
    return 1;
}

int CZarnDoc::SaveIfModified()
{
    if (!IsModified())
        return 0;
    OnSaveDocument(GetPathName());
    return 1;
}

BOOL CZarnDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    const CString& path = GetPathName();
    CString name = path.IsEmpty() ? m_strTitle : path.Mid(LastSeparator(path) + 1);
    if (name.IsEmpty())
        name = LoadStringById(IDS_UNTITLED);
    CString prompt;
    AfxFormatString1(prompt, IDS_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION, IDS_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // Closing after a save that did not happen would lose the changes.
        return (IsReadOnlyPath(path) ? SaveDocumentAs() : SaveDocumentCommand()) != 0;
    default:
        return TRUE;
    }
}

void CZarnDoc::OnCmdSave()
{
    FocusFirstView(*this);
    SaveDocumentCommand();
}

void CZarnDoc::OnCmdSaveAs()
{
    FocusFirstView(*this);
    SaveDocumentAs();
}
