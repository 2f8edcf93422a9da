// The record area's context menu, the import into an empty detail form, and
// the answers with which the view enables its commands.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/StatusPaneText.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr UINT kMenuForSlave = 442;         // 导入数据, 记录提示
constexpr UINT kMenuForDynRecordset = 260;
constexpr UINT kMenuForTableRecord = 261;
constexpr UINT kIdsReadOnly = 486;          // "只读"
constexpr UINT kIdsUpdatable = 487;         // "更新"
constexpr int kHelpRegularForm = 646;       // "::/Web//规则表单设计.htm"
constexpr int kUpdatablePane = 2;
constexpr int kSourceSerial = 2;
constexpr int kContentSerial = 0x7000;

} // namespace

int CRegularForm::ShowRecordMenu(POINT screen)
{
    if (!rd->m_pRecordset)
        return 0;
    const int type = rd->m_pRecordset->GetType();
    UINT id = kMenuForTableRecord;
    // Only a dynaset or snapshot can get the import menu; a record set of another type keeps the
    // table's menu even when it is empty and has an import source.
    if (type == dbOpenDynaset || type == dbOpenSnapshot)
        id = CanImport() ? kMenuForSlave : kMenuForDynRecordset;
    return TrackRecordMenu(id, screen);
}

int CRegularForm::TrackRecordMenu(UINT id, POINT screen)
{
    CMenu menu;
    if (!menu.LoadMenu(id) || !menu.GetSubMenu(0))
        return 0;
    // A popup needs a submenu, so the resource's first one is shown. The main window is the owner
    // and receives the chosen command.
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
    return 1;
}

int CRegularForm::CanImport()
{
    // BOF and EOF together mean that the record set holds no record at all, so a single record is
    // enough to end the offer.
    return rd->m_pRecordset && !rd->m_strImportSql.IsEmpty() && rd->m_pRecordset->IsBOF() && rd->m_pRecordset->IsEOF();
}

int CRegularForm::ImportFromSource()
{
    if (!CanImport())
        return 0;
    CString source = rd->m_strImportSql;
    // The condition is joined on with no space or keyword, so it must bring its own.
    if (!rd->m_strImportCondition.IsEmpty())
        source += SubstituteCellRefs(rd->m_strImportCondition);
    // A failed import returns here, before the reload and the repaint.
    if (!ImportRecords(rd->m_pRecordset, source))
        return 0;
    CUpdateGuard update(this);
    Refresh();
    InvalidateLogical(GetRecordAreaBounds());
    ActivateLoadedCell(0, rd->m_nCurCol, 1);
    return 1;
}

int CRegularForm::CanEditCurrentCell()
{
    // Without a project database the data does not forbid editing; with one, a missing or
    // non-updatable record set does. When a unit is active, it must agree too.
    int editable = 1;
    if (rd->m_pProjectDb)
        editable = rd->m_pRecordset && rd->m_pRecordset->CanUpdate();
    if (!d->m_pActiveUnit)
        return editable;
    return editable && !d->m_pActiveUnit->IsReadOnly() && d->m_pActiveUnit->CanEdit();
}

int CRegularForm::CanPasteIntoCurrentCell()
{
    if (!d->m_pActiveUnit)
        return 0;
    // Without a database or record set an active unit is enough, and its CanPaste is not asked.
    if (!rd->m_pProjectDb || !rd->m_pRecordset)
        return 1;
    if (!rd->m_pRecordset->CanUpdate())
        return 0;
    return d->m_pActiveUnit->CanPaste();
}

int CRegularForm::HasRecordsForCommands() { return rd->m_pProjectDb ? HasRecords() : 1; }

// m_nRowCount includes the append rows: 5 records and 1 append row give 6, and 6 over 1 means
// there are records.
int CRegularForm::HasMoreRowsThanAppend() { return rd->m_pRecordset && rd->m_nRowCount > rd->m_nAppendRows; }

int CRegularForm::IsSerialNumberColumn(int column) const
{
    const CUnitField* binding = GetColumnBinding(column);
    return binding && binding->Definition().sourceKind == kSourceSerial &&
           binding->Definition().columnContentKind == kContentSerial;
}

int CRegularForm::GetHelpTopic(int* id) const
{
    *id = kHelpRegularForm;
    return 1;
}

void CRegularForm::ShowUpdatableState()
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CStatusBar* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    if (!bar || bar->GetPaneCount() <= kUpdatablePane)
        return;
    // Stays empty without a record set, so the pane is cleared instead of keeping an old state.
    CString text;
    if (rd->m_pRecordset)
        text = LoadStringById(rd->m_pRecordset->CanUpdate() ? kIdsUpdatable : kIdsReadOnly);
    bar->SetPaneText(kUpdatablePane, text);
}

void CRegularForm::GetBorderStyles(CLineStyle styles[4]) const
{
    for (int side = 0; side < 4; ++side)
        styles[side] = rd->m_lsBorder[side];
}
