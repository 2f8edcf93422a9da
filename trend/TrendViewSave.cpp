// Charts kept by name: the definition image read back from the project's
// .tnd file or from a history request, saving a modified chart, and 保存...
#include "trend/TrendView.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgNameTrend.h"
#include "project/TrendConditionFile.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "explorer/NavTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "recview/RecordListHost.h"
#include "res/ResourceIds.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UINT IDS_TREND_SAVE_NO_MEMORY = 235;
// The print settings of a saved chart are kept under this view kind.
constexpr int kTrendPrintKind = 80;
// The navigator's category of saved trend charts.
constexpr int kTrendCategory = 5;

// SaveDefinitionToMemory hands out a block detached from a CMemFile, so it is released through
// free and not through delete[].
struct FreeImage {
    void operator()(BYTE* block) const { std::free(block); }
};
using TrendImage = std::unique_ptr<BYTE, FreeImage>;

void ShowImageError(const CString& text)
{
    if (!text.IsEmpty())
        AfxMessageBox(text, MB_OK);
}

} // namespace

void CTrendView::MapSaveCommands()
{
    MapCommand(Cmd::kSave, &CTrendView::OnSaveAs);
    MapUpdateUI(Cmd::kSave, &CTrendView::OnUpdateSaveAs);
}

// Replaces the chart's definition with the one in the block. The reset comes first because
// Serialize appends to the lists, and a second load would otherwise lengthen them. Returns 0 when
// the image could not be read, 1 when it was read and build is 0, and otherwise whatever
// BuildChart returns for the record.
int CTrendView::LoadDefinitionFromMemory(const BYTE* block, int length, int build, int record)
{
    ResetDefinition();
    BOOL read = FALSE;
    try {
        // A null block or a length of 0 or less opens as an empty file; a negative length cast
        // straight to UINT would become a huge one.
        CMemFile file(const_cast<BYTE*>(block), UINT(block && length > 0 ? length : 0), 0);
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = GetDocument();
        Serialize(ar);
        read = TRUE;
    } catch (CArchiveException* e) {
        // The text has to be taken from the exception before Delete disposes of it.
        ShowImageError(GetArchiveExceptionText(e, FALSE));
        e->Delete();
    } catch (CFileException* e) {
        ShowImageError(GetFileExceptionText(e));
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(IDS_TREND_SAVE_NO_MEMORY, MB_OK);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_TREND_SAVE_NO_MEMORY, MB_OK);
    }
    if (!read) {
        // No half-read definition stays behind.
        ResetDefinition();
        UpdateScrollBar();
        if (GetSafeHwnd())
            Invalidate();
        return 0;
    }
    return build ? BuildChart(record) : 1;
}

int CTrendView::AppendToTrendFile()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc || doc->GetProjectPath().IsEmpty())
        return 0;
    int length = 0;
    TrendImage image(SaveDefinitionToMemory(length));
    return image ? AppendTrendImage(doc->GetProjectPath(), m_strName, image.get(), length) : 0;
}

// Returns 0 without touching the shown chart when there is no project, the name is not in the file
// or memory runs out during the search. Once an image is found the old definition is gone, even if
// reading the new one then fails.
int CTrendView::LoadTrendByName(const CString& name, int build)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc || doc->GetProjectPath().IsEmpty())
        return 0;
    std::vector<BYTE> image;
    try {
        if (!FindTrendImage(doc->GetProjectPath(), name, image))
            return 0;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_TREND_SAVE_NO_MEMORY);
        return 0;
    }
    const int loaded = LoadDefinitionFromMemory(image.data(), int(image.size()), build, 1);
    if (loaded)
        doc->ApplyPrintParams(kTrendPrintKind, name);
    return loaded;
}

BOOL CTrendView::IsNameInTrendFile(const CString& name)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    return doc && TrendNameInFile(doc->GetProjectPath(), name);
}

int CTrendView::SaveTrendIfModified() { return SaveTrendIfModified(m_strName); }

// storedName is the name the record has in the file, m_strName the one it is to have; they differ
// when OnSaveAs renames a chart. Returns 0 both when nothing had to be written and when no image
// could be made, so a caller that needs a write must set m_bModified first.
int CTrendView::SaveTrendIfModified(const CString& storedName)
{
    ++m_nSaveChecks;
    // Has to run before m_bModified is cleared below, because it tests that flag.
    UpdateHistoryImage();
    int written = 0;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (m_bModified && !m_strName.IsEmpty() && doc && !doc->GetProjectPath().IsEmpty()) {
        // The image first: a chart that cannot make one keeps its stored record.
        int length = 0;
        TrendImage image(SaveDefinitionToMemory(length));
        if (image)
            written = ReplaceTrendImage(doc->GetProjectPath(), storedName, m_strName, image.get(), length);
    }
    // Cleared even when nothing was written. A caller that wants to keep the change pending has to
    // put the flag back, as OnSaveAs does.
    m_bModified = 0;
    return written;
}

void CTrendView::UpdateHistoryImage()
{
    if (m_bModified)
        RefreshHistoryImage();
}

// Renews the blob of the history request this chart was loaded from, whatever m_bModified says. A
// request that is no longer the document's current one is left as it is.
void CTrendView::RefreshHistoryImage()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc || !m_pViewRequest || m_pViewRequest != doc->GetCurrentViewRequest())
        return;
    int length = 0;
    // The block is passed on as a raw pointer and not held in a TrendImage, so it is not freed
    // here.
    if (BYTE* image = SaveDefinitionToMemory(length))
        m_pViewRequest->SetBlob(image, length);
}

int CTrendView::LoadFromViewRequest(CViewRequest* request)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc || !request)
        return 0;
    // The project is opened before the blob is read, since both the chart and the navigator check
    // below work on the document's project. A request without a path uses the project already
    // open.
    if (!request->m_strProjectPath.IsEmpty() && !doc->OpenProject(doc->GetSetPath(), request->m_strProjectPath))
        return 0;
    const int loaded = LoadDefinitionFromMemory(request->m_pBlob, request->m_nBlobSize, 1, 0);
    // Deleted or renamed since: the chart shows unsaved.
    CNavTree* tree = ShownNavigatorTree();
    // Without a shown navigator tree the name cannot be checked and is kept.
    if (loaded && !m_strName.IsEmpty() && tree && !tree->HasItemAtPath(m_strName, kTrendCategory)) {
        m_strName.Empty();
        doc->SetMainWindowTitle(CString());
    }
    if (!loaded)
        return 0;
    // Bound only after a successful load, so that RefreshHistoryImage cannot overwrite the blob of
    // a request whose image was refused.
    m_pViewRequest = request;
    doc->ApplyPrintParams(kTrendPrintKind, m_strName);
    return loaded;
}

void CTrendView::OnUpdateSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_aRecordsets.empty() && m_aRecordsets[0]); }

void CTrendView::OnSaveAs()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc || m_aRecordsets.empty() || !m_aRecordsets[0])
        return;
    CMsgBatch batch;
    CDlgNameTrend dialog(m_strName, m_strTip, doc, this);
    dialog.m_strCondition = m_strCondText;
    dialog.m_nIcon = m_nIcon;
    if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty())
        return;
    const CString newName = dialog.m_strName;
    // Keeping the present name is no clash, as the record found under it is the chart's own.
    if (newName != m_strName && IsNameInTrendFile(newName)) {
        AfxMessageBox(TrendNameTakenText(newName), MB_OK);
        return;
    }
    const WORD newIcon = WORD(dialog.m_nIcon);
    if (newName == m_strName && dialog.m_strTip == m_strTip && dialog.m_strCondition == m_strCondText
        && newIcon == m_nIcon)
        return;
    // The old values are kept because the image is made from the members: they must hold the new
    // values while saving and be restored if that fails.
    const CString oldName = m_strName;
    const CString oldTip = m_strTip;
    const CString oldCondition = m_strCondText;
    const WORD oldIcon = m_nIcon;
    const int oldModified = m_bModified;
    m_strName = newName;
    m_strTip = dialog.m_strTip;
    m_strCondText = dialog.m_strCondition;
    m_nIcon = newIcon;
    // Forces the write, since SaveTrendIfModified skips an unmodified chart and a new name or tip
    // alone does not set the flag.
    m_bModified = 1;
    // The stored record is replaced only once the new one is written.
    if (!SaveTrendIfModified(oldName)) {
        m_strName = oldName;
        m_strTip = oldTip;
        m_strCondText = oldCondition;
        m_nIcon = oldIcon;
        m_bModified = oldModified;
        // The failed save may already have put the new name into the history image, so it is made
        // again from the restored members. UpdateHistoryImage would skip this when the old flag
        // was 0.
        RefreshHistoryImage();
        return;
    }
    UpdateNavigatorAfterSave(oldName, oldIcon);
    // Removed and added again even if the name is unchanged, so that a new tip reaches the
    // document's list.
    doc->RemoveTrendName(oldName);
    doc->AddTrendName(m_strName, m_strTip);
    doc->ClearTrendConditionCache();
    doc->SetMainWindowTitle(m_strName);
}

void CTrendView::UpdateNavigatorAfterSave(const CString& oldName, WORD oldIcon)
{
    if (CNavTree* tree = ShownNavigatorTree())
        tree->ShowSavedObject(CNavTree::kTrendChart, oldName, oldIcon, m_strName, m_nIcon);
}
