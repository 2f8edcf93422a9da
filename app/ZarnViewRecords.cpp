// The view's record commands: 第一个记录, 上一个记录, 下一个记录, 末一个记录 and
// 添加新记录 move the current regular form through its records.
#include "app/ZarnView.h"

#include "calc/MsgBatch.h"
#include "forms/CaretGuard.h"
#include "forms/RegularForm.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"

namespace {

// One handler pair serves the ids listed here. CanRun decides both whether a menu item is enabled
// and whether its command runs, so both follow the same rule. The handler then moves the regular
// form to a record, a neighbouring row or the append row.
const UINT kRecordCommands[] = {Cmd::kFirstRecord, Cmd::kPrevRecord, Cmd::kNextRecord, Cmd::kLastRecord,
                                Cmd::kAddRecord};

bool CanRun(CRegularForm& f, UINT id)
{
    // Tested first, so that the position questions below are put only to a bound form with a
    // record set.
    if (!f.IsBoundToDatabase() || !f.HasRecordset())
        return false;
    switch (id) {
    case Cmd::kFirstRecord: return !f.IsAtFirstRecord();
    case Cmd::kPrevRecord: return f.CanMovePrev();
    case Cmd::kNextRecord: return f.CanMoveNext();
    case Cmd::kLastRecord: return !f.IsAtLastRecord();
    case Cmd::kAddRecord: return f.CanAddRecords() && !f.IsOnAppendRow();
    default: return false;
    }
}

} // namespace

void CZarnView::MapRecordCommands()
{
    for (UINT id : kRecordCommands) {
        // A range of one id, because the range handler receives the id that OnRecordCommand
        // switches on.
        MapCommandRange(id, id, &CZarnView::OnRecordCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateRecordCommand);
    }
}

void CZarnView::OnUpdateRecordCommand(CCmdUI* pCmdUI)
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    pCmdUI->Enable(form && CanRun(*form, pCmdUI->m_nID));
}

void CZarnView::OnRecordCommand(UINT nID)
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (!form || !CanRun(*form, nID))
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    CMsgBatch batch;
    int row = 0, column = 0;
    form->GetCurrentCell(&row, &column);
    switch (nID) {
    case Cmd::kFirstRecord: form->MoveFirstRecord(0, 1, 1); break;
    case Cmd::kLastRecord: form->MoveLastRecord(0, 1); break;
    // Previous and next keep the column: from row 5, column 2 they ask for row 4 or 6, column 2.
    case Cmd::kPrevRecord: form->MoveToCell(row - 1, column, CRegularForm::kFinishOldCell); break;
    case Cmd::kNextRecord: form->MoveToCell(row + 1, column, CRegularForm::kFinishOldCell); break;
    case Cmd::kAddRecord: form->GoToAppendRow(); break;
    default: break;
    }
}
