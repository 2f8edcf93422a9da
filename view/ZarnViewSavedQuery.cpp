// Saved queries of the form view: keeping the request shown under a name in
// the project's .qry file, and opening one again.
#include "view/ZarnView.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgNameQuery.h"
#include "explorer/NavTree.h"
#include "project/SavedQueryFile.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/TableListForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "recview/RecordListHost.h"

#include <cstdlib>

namespace {

// Turns the document's current view request into a named record of the project and back into a
// form. OnSaveQuery settles name, tip and icon in the dialog and registers them in the document,
// then SaveCurrentQuery writes the record; OpenSavedQuery finds a record, loads it and opens a
// statistics or browse form from it. Both directions share SerializeQueryRecord, which takes tip
// and icon from the document when storing, so they must be registered before the write.
constexpr UINT IDS_OUT_OF_MEMORY = 235;

// A data-view form can be kept as a query while it holds its record set.
BOOL CanSaveQuery(const CZarnView& view)
{
    CZarnDoc* doc = view.GetDocument();
    return doc && doc->IsDatabaseOpen() && view.GetBrowseForm() && view.GetBrowseForm()->GetRecordset();
}

// Storing and loading must keep the same field order: a zero int, name, kind, tip, icon, then the
// request's own data. On loading, the first int, the kind, the tip and the icon are read just to
// move past them; the caller gets the name and the request.
int SerializeQueryRecord(const CZarnView& view, CArchive& ar, CViewRequest& request)
{
    CZarnDoc* doc = view.GetDocument();
    if (ar.IsStoring()) {
        const CString& name = doc->GetCurrentQueryName();
        ar << int(0) << request.m_strQueryName << int(kSavedQueryKind) << doc->GetSavedQueryTip(name)
           << doc->GetSavedQueryIcon(name);
        request.Serialize(ar);
        return 1;
    }
    int reserved = 0, kind = 0;
    CString tip;
    WORD icon = 0;
    ar >> reserved >> request.m_strQueryName >> kind >> tip >> icon;
    request.Serialize(ar);
    return 1;
}

int SaveCurrentQuery(const CZarnView& view)
{
    CZarnDoc* doc = view.GetDocument();
    if (!CanSaveQuery(view) || !doc->IsProjectOpen())
        return 0;
    CViewRequest request;
    request.CopyFrom(doc->GetCurrentRequest());
    const CString& name = doc->GetCurrentQueryName();
    const CString& project = request.m_strProjectPath;
    if (!name.IsEmpty())
        DeleteSavedQuery(project, name, kSavedQueryKind);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        SerializeQueryRecord(view, ar, request);
        // Closing flushes what the archive still buffers into the memory file, so that the length
        // and bytes taken below are complete.
        ar.Close();
    }
    const int length = int(memory.GetLength());
    // Detaching hands the buffer to this function, which frees it after the write. The length is
    // taken first because a detached file no longer has it.
    BYTE* bytes = memory.Detach();
    const BOOL written = WriteSavedQuery(project, name, kSavedQueryKind, bytes, length);
    std::free(bytes);
    return written;
}

int LoadQueryRecord(const CZarnView& view, const BYTE* record, int length, CViewRequest& request)
{
    // The memory file reads straight from the caller's bytes without owning them, so the record
    // must stay alive until this returns.
    CMemFile memory(const_cast<BYTE*>(record), UINT(length));
    CArchive ar(&memory, CArchive::load);
    ar.m_pDocument = view.GetDocument();
    return SerializeQueryRecord(view, ar, request);
}

} // namespace

const CString& CZarnView::GetCurrentQueryName() const
{
    static const CString none;
    CZarnDoc* doc = GetDocument();
    return doc ? doc->GetCurrentQueryName() : none;
}

void CZarnView::OnUpdateSaveQuery(CCmdUI* pCmdUI) { pCmdUI->Enable(CanSaveQuery(*this)); }

void CZarnView::OnSaveQuery()
{
    CZarnDoc* doc = GetDocument();
    if (!CanSaveQuery(*this))
        return;
    CMsgBatch batch;
    // Copies, since the document's current name changes below while the old values are still
    // needed for comparing, removing and restoring.
    const CString oldName = doc->GetCurrentQueryName();
    const CString oldTip = doc->GetSavedQueryTip(oldName);
    const WORD oldIcon = doc->GetSavedQueryIcon(oldName);
    CDlgNameQuery dialog(oldName, oldTip, doc, this);
    dialog.m_nIcon = oldIcon;
    if (dialog.DoModal() != IDOK) {
        doc->SetMainWindowTitle(oldName);
        return;
    }
    const CString newName = dialog.m_strName;
    if (newName.IsEmpty())
        return;
    // A kept name would meet its own record, so the clash test is for a changed name.
    if (newName != oldName && SavedQueryExists(doc->GetCurrentRequest().m_strProjectPath, kSavedQueryKind, newName)) {
        AfxMessageBox(CString::FromUtf8("名为") + "\"" + newName + "\"" + CString::FromUtf8("的查询已经存在。"), MB_OK);
        return;
    }
    if (newName == oldName && dialog.m_strTip == oldTip && WORD(dialog.m_nIcon) == oldIcon)
        return;
    if (!oldName.IsEmpty())
        DeleteSavedQuery(doc->GetCurrentRequest().m_strProjectPath, oldName, kSavedQueryKind);
    // The new name must be current, with its tip and icon registered, before SaveCurrentQuery
    // looks all three up in the document.
    doc->SetCurrentQueryName(newName);
    doc->RemoveSavedQueryName(oldName);
    doc->AddSavedQueryName(newName, dialog.m_strTip, WORD(dialog.m_nIcon));
    if (!SaveCurrentQuery(*this))
        doc->SetCurrentQueryName(oldName);
    else if (CNavTree* tree = ShownNavigatorTree())
        tree->ShowSavedObject(CNavTree::kSavedQuery, oldName, oldIcon, newName, WORD(dialog.m_nIcon));
    doc->SetMainWindowTitle(doc->GetCurrentQueryName());
}

int CZarnView::OpenSavedQuery(int kind, const CString& name, int historyFlag)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    std::vector<BYTE> record;
    if (!FindSavedQueryRecord(doc->GetProjectPath(), name, kind, record))
        return 0;
    CViewRequest request;
    try {
        LoadQueryRecord(*this, record.data(), int(record.size()), request);
    } catch (CMemoryException* e) {
        e->Delete();
        CloseBrowseForm();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return 0;
    } catch (CArchiveException* e) {
        CloseBrowseForm();
        // The text is taken before Delete, which ends the exception object.
        CMsgBatch::AddText(GetArchiveExceptionText(e, FALSE));
        e->Delete();
        return 0;
    } catch (CFileException* e) {
        CloseBrowseForm();
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
        return 0;
    }
    // The name asked for replaces whatever title the record carried.
    request.m_strTitle = name;
    if (request.m_nSourceKind == CViewRequest::SOURCE_STATISTICS)
        return OpenStatisticsForm(request, historyFlag);
    return OpenBrowseForm(request, historyFlag);
}
