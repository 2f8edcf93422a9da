// Column buttons: a column may show a button in the current record's cell
// that opens the records of a further query. The buttons are the form's own
// (stored with it); a button's column is its cell key.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "forms/RecordsetBrowser.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/ZarnButtonCtrl.h"

#include <memory>

namespace {

// Keeps, draws and runs the buttons that lie over cells of the current row. The form's button list
// is the shared state: lookups go by column, point or pressed state, and the rectangles follow the
// current row when the buttons are placed again. Editing the current column's button adds, changes
// or deletes a list entry and records whole button archives, from which ReplayColumnButton
// restores the wanted state. A click saves a pending record first and then opens the browser with
// the button's query.
constexpr int kButtonRemoved = 0x1976;
constexpr int kButtonSet = 0x1977;
constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsUnknownException = 154;

// Failure gives empty bytes; a replay that needs them finds length 0 and changes no button.
std::vector<BYTE> ArchiveButton(const CZarnButtonCtrl& button)
{
    try {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            const_cast<CZarnButtonCtrl&>(button).Serialize(ar);
            // Closing flushes the archive's buffer into the file; taking the bytes sooner could
            // lose the end.
            ar.Close();
        }
        return TakeBytes(file);
    } catch (CException* e) {
        e->Delete(); // the record is still made, without this archive
        return {};
    }
}

CZarnButtonCtrl* ButtonAt(CPtrArray& buttons, int i) { return static_cast<CZarnButtonCtrl*>(buttons[i]); }

} // namespace

// 0x1976 button removed, 0x1977 button set: type, then the archives follow,
// 0x1976 the removed button; 0x1977 the button before (a blank one when
// created), then the button after.
namespace regular_button_record {
// Byte offsets of 4-byte ints; the type stands at 0 and the head is 8 ints long. A first archive
// of 50 bytes lies at 32, and the second then starts at 82.
constexpr int kFirstLength = 4, kFirstAt = 8;   // kHead
constexpr int kSecondLength = 12, kSecondAt = 16; // kHead + first length
constexpr int kColumn = 20;
constexpr int kCreated = 24; // 0x1977: 1 when the change created the button
constexpr int kRemoved = 28; // 1 for 0x1976, 0 for 0x1977
constexpr int kHead = 32;
} // namespace regular_button_record

CZarnButtonCtrl* CRegularForm::FindColumnButton(int column, int* index)
{
    CPtrArray& buttons = *GetButtons();
    for (int i = 0; i < buttons.GetSize(); ++i)
        if (ButtonAt(buttons, i)->m_nCellKey == column) {
            if (index)
                *index = i;
            return ButtonAt(buttons, i);
        }
    return nullptr;
}

CRect CRegularForm::ColumnButtonRect(const CZarnButtonCtrl& button) const
{
    CRect rect = GetCellRect(rd->m_rows.Cur().row, button.m_nCellKey);
    // One unit inside the cell on each side: a cell (10, 20, 110, 40) gives a button (11, 21, 109,
    // 39). MoveColumnButtonsToCurrentRow adds that unit back when it invalidates the old place.
    rect.DeflateRect(1, 1);
    return rect;
}

void CRegularForm::PlaceColumnButtons(CDC* dc, int keepOld)
{
    CPtrArray& buttons = *GetButtons();
    for (int i = 0; i < buttons.GetSize(); ++i) {
        CZarnButtonCtrl* button = ButtonAt(buttons, i);
        const CRect rect = ColumnButtonRect(*button);
        // The button has to be hidden at its old rectangle before SetRect overwrites it. With
        // keepOld the caller deals with the old place, as MoveColumnButtonsToCurrentRow does by
        // invalidating it.
        if (!keepOld && rect != button->GetRect())
            button->Draw(dc, TRUE, TRUE);
        button->SetRect(rect);
        button->Draw(dc, TRUE);
    }
}

void CRegularForm::MoveColumnButtonsToCurrentRow()
{
    CPtrArray& buttons = *GetButtons();
    for (int i = 0; i < buttons.GetSize(); ++i) {
        CRect old = ButtonAt(buttons, i)->GetRect();
        if (!old.IsRectEmpty() && old != ColumnButtonRect(*ButtonAt(buttons, i))) {
            old.InflateRect(1, 1);
            InvalidateLogical(old);
        }
    }
    PlaceColumnButtons(d->m_pDC, 1);
}

void CRegularForm::DrawColumnButtons(CDC* dc, int hide)
{
    CPtrArray& buttons = *GetButtons();
    for (int i = 0; i < buttons.GetSize(); ++i)
        ButtonAt(buttons, i)->Draw(dc, TRUE, hide);
}

CZarnButtonCtrl* CRegularForm::GetButtonAt(POINT point)
{
    CPtrArray& buttons = *GetButtons();
    // Searched from the end because drawing runs from the start: where buttons overlap, the one
    // drawn last gets the point.
    for (int i = buttons.GetSize() - 1; i >= 0; --i)
        if (ButtonAt(buttons, i)->GetRect().PtInRect(point))
            return ButtonAt(buttons, i);
    return nullptr;
}

CZarnButtonCtrl* CRegularForm::GetPressedButton()
{
    CPtrArray& buttons = *GetButtons();
    for (int i = 0; i < buttons.GetSize(); ++i)
        if (ButtonAt(buttons, i)->IsPressed())
            return ButtonAt(buttons, i);
    return nullptr;
}

CZarnButtonCtrl* CRegularForm::GetCurrentColumnButton() { return FindColumnButton(rd->m_nCurCol); }

void CRegularForm::SetCurrentColumnButton(const ColumnButtonSettings& settings)
{
    CPtrArray& buttons = *GetButtons();
    int index = -1;
    CZarnButtonCtrl* button = FindColumnButton(rd->m_nCurCol, &index);
    // An empty query means that the column shall have no button, so an existing one is removed.
    if (settings.fetchSql.IsEmpty()) {
        if (!button)
            return;
        // The undo record archives the button and the hiding draws it, so both come before the
        // delete. index still fits because the list has not changed since the lookup.
        RecordUndo(kButtonRemoved, button);
        DrawColumnButtons(d->m_pDC, 1);
        buttons.RemoveAt(index);
        delete button;
        PlaceColumnButtons(d->m_pDC, 0);
        return;
    }
    const bool created = button == nullptr;
    // Stays blank for a new button; for an existing one it keeps the old settings, as the record
    // needs both states.
    CZarnButtonCtrl before;
    if (created) {
        button = new CZarnButtonCtrl;
        buttons.Add(button);
    } else {
        before.CopyFrom(*button);
    }
    button->m_nHintColumn = settings.hintColumn;
    button->m_strFetchSql = settings.fetchSql;
    button->m_strHintSql = settings.hintSql;
    button->m_strCaption = settings.caption;
    button->m_strSearchField = settings.searchField;
    button->m_strWindowTitle = settings.windowTitle;
    button->m_nCellKey = rd->m_nCurCol;
    const int createdFlag = created ? 1 : 0;
    RecordUndo(kButtonSet, &before, button, &createdFlag);
    PlaceColumnButtons(d->m_pDC, 0);
}

int CRegularForm::ClickColumnButton(POINT point)
{
    CZarnButtonCtrl* button = GetButtonAt(point);
    if (!button)
        return 0;
    // The result 1 says that the point was on a button, even when a failed save keeps the browser
    // from opening.
    if (rd->m_pRecordset && rd->m_pRecordset->CanUpdate() && !SaveRecord())
        return 1;
    RecordsetBrowserRequest request;
    request.doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    // Cell references in the query are replaced at click time, after the save, so the query
    // follows the row as it stands now.
    request.sql = SubstituteCellRefs(button->m_strFetchSql);
    request.caption = button->m_strWindowTitle;
    request.hintColumn = button->m_nHintColumn;
    request.hintSql = button->m_strHintSql;
    request.hintField = button->m_strSearchField;
    request.master = rd->m_pRecordset;
    ShowRecordsetBrowser(request);
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->Redraw(d->m_pDC);
    return 1;
}

// ---- undo ----------------------------------------------------------------------------

int CRegularForm::WriteColumnButtonRecord(UndoRecordWriter& w, int type, const CZarnButtonCtrl* before,
                                          const CZarnButtonCtrl* after, int created)
{
    const std::vector<BYTE> first = ArchiveButton(*before);
    const std::vector<BYTE> second = type == kButtonSet ? ArchiveButton(*after) : std::vector<BYTE>();
    const int firstLength = int(first.size()), secondLength = int(second.size());
    const int head = regular_button_record::kHead;
    // Seven ints follow the type, in the order of regular_button_record. A removal has an empty
    // second archive, so its offset is simply the end of the first.
    for (int v : {firstLength, head, secondLength, head + firstLength,
                  type == kButtonSet ? after->m_nCellKey : before->m_nCellKey, type == kButtonSet ? created : 0,
                  type == kButtonRemoved ? 1 : 0})
        w.Int(v);
    w.Bytes(first.data(), firstLength);
    w.Bytes(second.data(), secondLength);
    return 1;
}

int CRegularForm::ReplayColumnButton(const BYTE* record, bool undo)
{
    namespace field = regular_button_record;
    if (!ReplayFits(0, field::kHead))
        return 1;
    const int type = RecordInt(record, 0);
    const int column = RecordInt(record, field::kColumn);
    const bool created = RecordInt(record, field::kCreated) != 0;
    CPtrArray& buttons = *GetButtons();
    DrawColumnButtons(d->m_pDC, 1);
    // Removing: undo of a creation, redo of a removal.
    const bool remove = (type == kButtonSet && created && undo) || (type == kButtonRemoved && !undo);
    // Adding covers the redo of a creation and the undo of a removal, where the list holds no such
    // button. A change to an existing button is neither case and loads into the button found by
    // its column.
    const bool add = (type == kButtonSet && created && !undo) || (type == kButtonRemoved && undo);
    int index = -1;
    CZarnButtonCtrl* button = add ? nullptr : FindColumnButton(column, &index);
    if (remove) {
        if (button) {
            buttons.RemoveAt(index);
            delete button;
        }
        DrawColumnButtons(d->m_pDC, 0);
        return 1;
    }
    // Undo loads the state before the change, redo of a set the state after it. The redo of a
    // removal has already returned above.
    const bool first = undo || type == kButtonRemoved;
    const int length = RecordInt(record, first ? field::kFirstLength : field::kSecondLength);
    const int offset = RecordInt(record, first ? field::kFirstAt : field::kSecondAt);
    if (length <= 0 || !ReplayFits(offset, length)) {
        DrawColumnButtons(d->m_pDC, 0);
        return 1;
    }
    std::unique_ptr<CZarnButtonCtrl> made;
    if (add)
        made = std::make_unique<CZarnButtonCtrl>();
    CZarnButtonCtrl* target = add ? made.get() : button;
    int result = 1;
    if (target) {
        try {
            target->Clear();
            CMemFile file(const_cast<BYTE*>(record + offset), UINT(length));
            CArchive ar(&file, CArchive::load);
            target->Serialize(ar);
            ar.Close();
            // The list takes over the new button only after the whole archive has loaded; until
            // then the unique_ptr deletes it if loading throws.
            if (made)
                buttons.Add(made.release());
        } catch (CMemoryException* e) {
            e->Delete();
            AfxMessageBox(kIdsNoMemory, MB_OK);
            result = 0;
        } catch (CException* e) {
            e->Delete();
            AfxMessageBox(kIdsUnknownException, MB_OK);
            result = 0;
        }
    }
    PlaceColumnButtons(d->m_pDC, 0);
    return result;
}
