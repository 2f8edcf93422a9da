/*
 * Keeps the forms of a document as one ordered stack from top to bottom, owns them, and tracks the
 * current form that commands act on. Inserting, pasting and deleting change the list first, then
 * shift the forms below by a stored distance and scroll their pixels along. Mouse input is turned
 * into logical points, used to pick a form and handed to it. The current position and the
 * document's active-form pointer are shared state that SetCurrent changes together. View and
 * document may be null, so window work first checks for a live window.
 */
#include "grid/FormList.h"

#include "calc/MsgBatch.h"
#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/FormListHelpers.h"
#include "grid/TableFieldDefs.h"
#include "grid/TableForm.h"
#include "grid/TablesFile.h"
#include "grid/ToolKind.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace formlist;

namespace {

// Where the form shows, its border lines included.
CRect DisplayRect(const CTableForm* f)
{
    // A form without a lattice gives an empty rectangle, which UnionRect ignores, so the loops
    // that add up areas need no test of their own.
    CRect r;
    if (HasLattice(f))
        f->GetFormDisplayOuterRect(&r);
    return r;
}

bool PointInForm(const CTableForm* f, int x, int y) { return HasLattice(f) && f->IsPointInForm(x, y); }

constexpr int kBoundFormKind = 32;
constexpr int kCombinedFormKind = 48;
bool IsBoundKind(int kind) { return kind >= 32 && kind < 48; }

// The form kind a clipboard format carries; 0 for other formats.
int KindOfClipboardFormat(UINT format)
{
    // Registering the same name again returns the same format number, so comparing with a fresh
    // registration identifies the format. The test for 0 keeps a failed registration from matching
    // an unset format.
    static const struct {
        UINT nameId;
        int kind;
    } formats[] = {{302, FORM_KIND_TABLE}, {303, kBoundFormKind}, {304, kCombinedFormKind}};
    for (const auto& f : formats)
        if (format != 0 && format == RegisterClipboardFormat(LoadStringById(f.nameId)))
            return f.kind;
    return 0;
}

// Whether bindings of the source kind belong in an item of the kind word.
bool BindingsFitItem(int sourceKind, int kindWord)
{
    // The high nibble decides alone. A kind word of 0x8000, which stands for no item, matches no
    // family here, so bindings of whatever source are refused for it.
    const int family = kindWord & 0xF000;
    switch (sourceKind) {
    case 0: return family == 0;
    case 1: return family == 0x1000;
    case 2: return false;
    case 3: return family == 0x3000;
    default: return family == 0x3000;
    }
}

// The title of an item's calculation errors by its kind word.
CString FormulaErrorTitle(int kindWord, const CString& itemName)
{
    const char* title = "";
    switch (kindWord & 0xF000) {
    case 0: title = "数据表"; break;
    case 0x1000: title = "视图"; break;
    case 0x2000: title = "统计"; break;
    case 0x3000: title = "事件"; break;
    default: break;
    }
    return CString::FromUtf8(title) + CString::FromUtf8("“") + itemName + CString::FromUtf8("”中的计算错误信息: ");
}

void PutInt(BYTE* at, int v)
{
    // The bytes are stored low byte first by shifting, so the result depends neither on the
    // machine's byte order nor on the alignment of the target. The value 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(uint32_t(v) >> (8 * i));
}

} // namespace

CFormList::CFormList() : m_docTexts(kDocumentTextCount), m_reserved(kReservedIntCount, 0)
{
    // Reset gives the plain members their starting values. It deletes no forms and clears no
    // texts, so it suits a list that is still empty; RemoveAll is the one that empties a filled
    // list.
    Reset();
}

CFormList::~CFormList()
{
    // RemoveAll still reaches the document and the view when they are set, so both must be alive
    // at this point or have been taken off the list before.
    RemoveAll();
}

void CFormList::Reset()
{
    m_nFormsRead = 0;
    m_posCurrent = nullptr;
    m_pDocument = nullptr;
    m_pView = nullptr;
    m_nFileRole = 3;
    m_fZoom = 1.0f;
    m_strVersion = kTablesFileVersion;
    m_nSubKind = -1;
}

void CFormList::ClearDocumentInfo()
{
    for (CString& text : m_docTexts)
        text.Empty();
    std::fill(m_reserved.begin(), m_reserved.end(), 0);
}

void CFormList::DestroyAllForms()
{
    // The panes may be showing a unit of one of these forms, so they are hidden while the forms
    // still exist.
    m_inputPanels.HideAll();
    // Calculations reach into other forms: all of them go before any form.
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = FormAt(p);
        m_forms.GetNext(p);
        form->ReleaseAllCalculations();
    }
    // Each form leaves the list before it is deleted, so the list never holds a form whose
    // destructor is running.
    while (!m_forms.IsEmpty())
        delete static_cast<CTableForm*>(m_forms.RemoveHead());
    // The position and the document's pointer both referred to deleted forms and must not outlive
    // them.
    m_posCurrent = nullptr;
    if (m_pDocument)
        m_pDocument->m_pActiveForm = nullptr;
    if (CWnd* wnd = ViewWnd(m_pView))
        if (wnd->GetSafeHwnd())
            DestroyCaret();
}

void CFormList::RemoveAll()
{
    // Document, view, zoom and file role stay as they are, so the list can be filled again at
    // once. The scroll sizes come last, since they are measured from the list, which is empty by
    // then and gives an extent of 0 by 0.
    DestroyAllForms();
    m_nFormsRead = 0;
    m_strVersion = kTablesFileVersion;
    m_nSubKind = -1;
    ClearDocumentInfo();
    m_strText1.Empty();
    m_strText2.Empty();
    m_nEventValue = 0;
    UpdateScrollSizes();
}

IFormHostView* CFormList::DetachView()
{
    IFormHostView* view = m_pView;
    m_pView = nullptr;
    // The panes and their button are children of the view.
    m_inputPanels.Release();
    return view;
}

// ---- finding forms ----------------------------------------------------------

CTableForm* CFormList::FormAt(POSITION pos) const
{
    return static_cast<CTableForm*>(m_forms.GetAt(pos));
}

CTableForm* CFormList::GetNext(POSITION& pos) const
{
    // Returns the form at pos and moves pos on to the next one. A loop that needs the position of
    // the form it got must copy pos before the call.
    return static_cast<CTableForm*>(m_forms.GetNext(pos));
}

CTableForm* CFormList::GetCurrentForm() const
{
    return CurrentOrNull();
}

int CFormList::GetFormIndex(const CTableForm* form) const
{
    // Only addresses are compared and the form is not read, so the question may be asked about a
    // pointer whose form is already gone.
    int i = 0;
    for (POSITION p = m_forms.GetHeadPosition(); p; ++i)
        if (GetNext(p) == form)
            return i;
    return -1;
}

CTableForm* CFormList::GetFormAt(int index) const
{
    if (index < 0 || index >= m_forms.GetCount())
        return nullptr;
    return static_cast<CTableForm*>(m_forms.GetAt(m_forms.FindIndex(index)));
}

POSITION CFormList::FindFormPosition(int id) const
{
    // Negative ids stand for no form and are never searched. If an id occurs twice, the form
    // nearer the head wins.
    if (id < 0)
        return nullptr;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const POSITION at = p;
        if (GetNext(p)->GetFormId() == id)
            return at;
    }
    return nullptr;
}

CTableForm* CFormList::FindFormById(int id) const
{
    const POSITION p = FindFormPosition(id);
    return p ? FormAt(p) : nullptr;
}

BOOL CFormList::ContainsForm(const CTableForm* form) const
{
    return GetFormIndex(form) >= 0;
}

BOOL CFormList::HasPageHeader() const
{
    // A header counts only at the head of the list and a footer only at the tail. A form with such
    // a role elsewhere is not noticed by these two tests.
    return !IsEmpty() && static_cast<const CTableForm*>(m_forms.GetHead())->IsPageHeader();
}

BOOL CFormList::HasPageFooter() const
{
    return !IsEmpty() && static_cast<const CTableForm*>(m_forms.GetTail())->IsPageFooter();
}

BOOL CFormList::HasFormsBesidesHeaderFooter() const
{
    // A list of a header and a footer alone has 2 forms against 2 and answers FALSE; one more form
    // makes it 3 against 2.
    return GetCount() > (HasPageHeader() ? 1 : 0) + (HasPageFooter() ? 1 : 0);
}

int CFormList::NextFreeFormId() const
{
    // A set of the ids in use: a stored id can be anything, so no table
    // sized by the largest one.
    std::set<int> used;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const int id = GetNext(p)->GetFormId();
        if (id >= 0)
            used.insert(id);
    }
    // The set is sorted, so the first number that differs from the running id marks a gap. With
    // ids 0, 1 and 3 the running id reaches 2, meets 3 and stops, and 2 is returned. Without a gap
    // the result is one above the largest id.
    int id = 0;
    for (int u : used) {
        if (u != id)
            break;
        ++id;
    }
    return id;
}

void CFormList::SetCurrent(POSITION pos)
{
    // The document's pointer follows the position here, because commands address the form through
    // the document. No form is activated or deactivated; SwitchCurrentTo does that.
    m_posCurrent = pos;
    if (m_pDocument)
        m_pDocument->m_pActiveForm = CurrentOrNull();
}

void CFormList::SetCurrentToFirst()
{
    SetCurrent(m_forms.GetHeadPosition());
}

// ---- inserting and removing ----------------------------------------------------------

POINT CFormList::GetInsertPosition(int where) const
{
    // The point is where a new form's top left corner goes: the place of the current form itself,
    // or one gap below its bottom at the same left edge. Without a current form it is the fixed
    // place of a first form.
    const CTableForm* cur = CurrentOrNull();
    if (!cur)
        return POINT{kFirstFormX, kFirstFormY};
    POINT tl{}, br{};
    if (HasLattice(cur)) {
        cur->GetTopLeftPosition(&tl);
        cur->GetBottomRightPosition(&br);
    }
    if (where == FORM_INSERT_BEFORE)
        return tl;
    if (where == FORM_INSERT_AFTER)
        return POINT{tl.x, br.y + kFormGap};
    return POINT{0, 0};
}

POINT CFormList::InsertForm(CDC* dc, CTableForm* form, int where, int height, POINT* followerPos, int id,
                            const int* shift, int activate)
{
    // The return value is where the form belongs. The form's own coordinates are not changed here,
    // so the caller has to move it there, as PasteForm does.
    form->SetFormId(id < 0 ? NextFreeFormId() : id);
    // Without an explicit shift, the forms below make room for the new form's height and one gap.
    // Undo data can hand in another distance, and 0 leaves them where they are.
    const int move = shift ? *shift : height + kFormGap;
    // In a list with forms but no current one, the tail stands in, so the new form is placed
    // relative to it and does not land on the first form's place.
    if (!m_posCurrent && !IsEmpty())
        m_posCurrent = m_forms.GetTailPosition();
    POINT pos{kFirstFormX, kFirstFormY};
    CTableForm* cur = CurrentOrNull();
    if (!cur) {
        SetCurrent(m_forms.AddTail(form));
    } else if (where == FORM_INSERT_BEFORE) {
        // The position is read before the shift below moves the current form down. It is also the
        // follower's old place, since the current form becomes the follower.
        pos = GetInsertPosition(FORM_INSERT_BEFORE);
        if (followerPos)
            *followerPos = pos;
        cur->Deactivate();
        const POSITION before = m_posCurrent;
        const POSITION added = m_forms.InsertBefore(before, form);
        ShiftForms(dc, before, move, 0);
        SetCurrent(added);
    } else {
        // Any value other than the one for inserting before ends up here, so the position is asked
        // for explicitly with the constant for inserting after.
        pos = GetInsertPosition(FORM_INSERT_AFTER);
        cur->Deactivate();
        const POSITION added = m_forms.InsertAfter(m_posCurrent, form);
        SetCurrent(added);
        POSITION next = added;
        m_forms.GetNext(next);
        // When the new form is the last one, nothing is shifted and followerPos keeps the value
        // the caller gave it.
        if (next) {
            if (followerPos && HasLattice(FormAt(next)))
                FormAt(next)->GetTopLeftPosition(followerPos);
            ShiftForms(dc, next, move, 0);
        }
    }
    if (activate)
        form->Activate(dc, 1);
    return pos;
}

BOOL CFormList::DetachForm(CTableForm* form)
{
    const POSITION pos = m_forms.Find(form);
    if (!pos)
        return FALSE;
    // The form is taken out but not deleted, so ownership passes to the caller. The position is
    // dropped first because RemoveAt makes it invalid.
    if (pos == m_posCurrent)
        m_posCurrent = nullptr;
    m_forms.RemoveAt(pos);
    return TRUE;
}

void CFormList::RemoveForm(CDC* dc, CTableForm* form, POSITION* nextPos)
{
    POSITION pos = m_forms.Find(form);
    if (!pos)
        return;
    // The form gets the caller's device context before it is deactivated, so that it does not work
    // with an earlier one.
    form->SetDC(dc);
    form->Deactivate();
    if (pos == m_posCurrent) {
        // The form above becomes current, or the one below if the head is removed. It is made
        // current but not activated. When neither exists, no unit is left to own the caret, so the
        // caret is destroyed.
        POSITION prev = pos, next = pos;
        m_forms.GetPrev(prev);
        m_forms.GetNext(next);
        SetCurrent(prev ? prev : next);
        if (!m_posCurrent)
            if (CWnd* wnd = ViewWnd(m_pView); wnd && wnd->GetSafeHwnd())
                DestroyCaret();
    }
    // The follower must be found before RemoveAt, after which pos can no longer be used to walk
    // the list.
    POSITION after = pos;
    m_forms.GetNext(after);
    if (nextPos)
        *nextPos = after;
    m_forms.RemoveAt(pos);
    if (m_posCurrent == nullptr && m_pDocument)
        m_pDocument->m_pActiveForm = nullptr;
    delete form;
}

int CFormList::DeleteCurrentForm(CDC* dc, int recordUndo)
{
    CTableForm* cur = CurrentOrNull();
    if (!cur)
        return 0;
    POSITION next = m_posCurrent;
    m_forms.GetNext(next);
    // The distance runs from top to top and so contains the gap as well. With the form at 100 and
    // the next one at 180 it is 80, and shifting by -80 puts the next form exactly at 100. It
    // stays 0 for the last form, and then nothing moves.
    int distance = 0;
    if (next && HasLattice(cur) && HasLattice(FormAt(next)))
        distance = StoredRect(FormAt(next)).top - StoredRect(cur).top;
    // The record is made while the form still exists and is current. It carries the distance with
    // its sign turned, -80 in the example above.
    if (recordUndo) {
        const int negated = -distance;
        RecordUndo(kUndoDeleteForm, &negated, nullptr);
    }
    BeginUpdate(dc);
    // Calculations can refer to other forms, so they are released while the whole list is still in
    // place, as in DestroyAllForms.
    cur->ReleaseAllCalculations();
    POSITION after = nullptr;
    RemoveForm(dc, cur, &after);
    if (after && distance)
        ShiftForms(dc, after, -distance, 0);
    EndUpdate(dc);
    if (CWnd* wnd = ViewWnd(m_pView); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
    UpdateScrollSizes();
    return 1;
}

CTableForm* CFormList::PasteForm(CDC* dc, const COleDataObject* data, UINT format, int where, int fromBuffer,
                                 const BYTE* bytes, int length, int id, int itemKindWord)
{
    CTableForm* cur = CurrentOrNull();
    // Inserting changes the current form, so its id is noted now for the undo record; -1 says that
    // there was none.
    const int previousId = cur ? cur->GetFormId() : -1;
    const int kind = KindOfClipboardFormat(format);
    // Three outcomes are told apart by the result: the current form if the format or kind is not
    // accepted, null if the data could not be read into a form, and the new form on success.
    if (kind == 0)
        return cur;
    if (kind == kCombinedFormKind && m_nFileRole == 1) {
        AfxMessageBox(350, MB_OK);
        return cur;
    }
    // The kinds whose classes this program has register their makers.
    CTableForm* form = CreateFormOfKind(kind);
    if (!form)
        return cur;
    const int read = fromBuffer ? form->ReadFromBuffer(bytes, length) : form->ReadFromDataObject(data, format);
    // A block without nodes is no form to place.
    if (read && !HasLattice(form))
        AfxMessageBox(117, MB_OK);
    // The list does not own the form yet, so it has to be deleted here.
    if (!read || !HasLattice(form)) {
        delete form;
        return nullptr;
    }
    CWnd* wnd = ViewWnd(m_pView);
    const bool live = wnd && wnd->GetSafeHwnd();
    // Hidden carets are counted by Windows, so this call needs exactly one ShowCaret later. No
    // return may be added between the two without it.
    if (live)
        wnd->HideCaret();
    const CRect stored = StoredRect(form);
    // Ids stay unique: a replay whose id is taken again gets a new one.
    if (id >= 0 && FindFormById(id))
        id = -1;
    // Cleared while inserting: the list must not measure the form at its old place.
    form->SetLatticeReady(0);
    // The form is not activated by the insertion, because it still has its old coordinates and has
    // not been prepared for this view. Its activation follows below.
    const POINT at = InsertForm(dc, form, where, stored.Height(), nullptr, id, nullptr, 0);
    form->SetLatticeReady(1);
    // The form arrives with the coordinates it had where it was copied. If its top was stored at
    // 300 and the insertion point is at 120, it moves by -180. Its horizontal position is kept.
    form->ShiftFormVertically(at.y - stored.top);
    // FindFlaggedForm returns the first form with this flag, so a pasted copy must not carry it
    // and be taken for the form that holds the generator texts.
    form->SetGeneratorFlag(0);
    // Bindings read from a source that does not belong to this item are removed as a whole, and
    // before the form is prepared and drawn. Forms that are not of a plain kind keep theirs.
    if (IsPlainKind(form->GetKind()) && !BindingsFitItem(form->GetFirstBindingSourceKind(), itemKindWord))
        form->DeleteAllBindings();
    form->PrepareForDisplay(m_pView, m_fZoom, dc);
    form->Activate(dc, 1);
    if (dc)
        form->RedrawForm(dc, nullptr, 1);
    UpdateScrollSizes();
    if (live)
        wnd->ShowCaret();
    // A paste from a buffer is the replay of a record, so it must not add a new one. The id
    // recorded is the one the form finally got, which may differ from the one asked for.
    if (!fromBuffer) {
        const PasteDescription pasted{form->GetFormId(), previousId, where, format};
        RecordUndo(kUndoPasteForm, data, &pasted);
    }
    return form;
}

int CFormList::GetItemKindWord() const
{
    return m_pDocument ? int(m_pDocument->GetItemKindFlags()) : int(CFormDocument::KIND_NONE);
}

void CFormList::DeletePageHeader(CDC* dc, int recordUndo)
{
    if (!HasPageHeader())
        return;
    // DeleteCurrentForm works on the current form, so the header is made current first. Afterwards
    // the form below it is current, since nothing stands above the header.
    ActivateFirstForm(dc, 0);
    DeleteCurrentForm(dc, recordUndo);
}

void CFormList::DeletePageFooter(CDC* dc, int recordUndo)
{
    if (!HasPageFooter())
        return;
    ActivateLastForm(dc, 0);
    DeleteCurrentForm(dc, recordUndo);
}

// ---- activation --------------------------------------------------------------------

CTableForm* CFormList::SwitchCurrentTo(CDC* dc, POSITION pos)
{
    // The old form is deactivated while it is still current. Whether it may be left is not asked
    // here; ActivateFormAt checks that before it calls. The position must not be null.
    if (CTableForm* cur = CurrentOrNull())
        cur->Deactivate();
    SetCurrent(pos);
    CTableForm* form = FormAt(pos);
    form->Activate(dc, 1);
    UpdateInsertMenu();
    return form;
}

void CFormList::UpdateInsertMenu()
{
    CTableForm* form = CurrentOrNull();
    if (form && m_pView)
        m_pView->ShowInsertMenuFor(form->IsRecordBoundForm() ? TRUE : FALSE);
}

CTableForm* CFormList::ActivateFormAt(CDC* dc, int x, int y)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const POSITION at = p;
        CTableForm* form = GetNext(p);
        // The first form in list order that contains the point decides. The forms behind it are
        // not tried, even if this one refuses.
        if (!PointInForm(form, x, y))
            continue;
        CTableForm* cur = CurrentOrNull();
        if (at == m_posCurrent)
            return cur;
        // The form being left may refuse, while its unit holds an invalid value.
        CTableForm* active = ActiveForm();
        if (active && !active->ValidateBeforeLeave())
            return active;
        if (form->RefusesActivation())
            return cur;
        return SwitchCurrentTo(dc, at);
    }
    // A point outside the forms changes nothing. The current form is returned, or the last one
    // without being activated, and null only for an empty list.
    if (CTableForm* cur = CurrentOrNull())
        return cur;
    return IsEmpty() ? nullptr : static_cast<CTableForm*>(m_forms.GetTail());
}

CTableForm* CFormList::ActivateFormById(CDC* dc, int id, int force)
{
    const POSITION pos = FindFormPosition(id);
    if (!pos)
        return nullptr;
    CTableForm* form = FormAt(pos);
    // The document's pointer is set even if the form is already current, which brings it back in
    // step when it had come to differ from the position.
    if (m_pDocument)
        m_pDocument->m_pActiveForm = form;
    // With force, the current form is deactivated and activated again.
    if (pos == m_posCurrent && !force)
        return form;
    return SwitchCurrentTo(dc, pos);
}

CTableForm* CFormList::ActivateForm(CDC* dc, CTableForm* form, int force)
{
    // The form is found again by its id, so this depends on the ids in the list being unique.
    return form ? ActivateFormById(dc, form->GetFormId(), force) : nullptr;
}

CTableForm* CFormList::ActivateFirstForm(CDC* dc, int force)
{
    return IsEmpty() ? nullptr : ActivateForm(dc, static_cast<CTableForm*>(m_forms.GetHead()), force);
}

CTableForm* CFormList::ActivateLastForm(CDC* dc, int force)
{
    return IsEmpty() ? nullptr : ActivateForm(dc, static_cast<CTableForm*>(m_forms.GetTail()), force);
}

int CFormList::BeginUpdate(CDC* dc)
{
    if (CTableForm* cur = CurrentOrNull()) {
        if (dc)
            cur->SetDC(dc);
        return cur->BeginUpdate();
    }
    // Without a current form the shared counter is moved directly. It drops by one here and
    // EndUpdate raises it again to at most 1: two nested pairs run 1, 0, -1, 0, 1, and a surplus
    // EndUpdate leaves it at 1.
    --CTableForm::s_nUpdateCounter;
    return 0;
}

int CFormList::EndUpdate(CDC* dc)
{
    if (CTableForm* cur = CurrentOrNull()) {
        if (dc)
            cur->SetDC(dc);
        return cur->EndUpdate();
    }
    CTableForm::s_nUpdateCounter = std::min(CTableForm::s_nUpdateCounter + 1, 1);
    return 0;
}

// ---- layout ----------------------------------------------------------------------------

void CFormList::ShiftForms(CDC* dc, POSITION pos, int delta, int repaint)
{
    // Moves the form at pos and those after it by one stored distance, so the gaps among them stay
    // as they are. A null position, as the callers pass behind the last form, does nothing.
    if (!pos || delta == 0)
        return;
    CWnd* wnd = ViewWnd(m_pView);
    const bool live = wnd && wnd->GetSafeHwnd();
    // The pixels of the forms that move, taken before they move.
    CRect area;
    for (POSITION p = pos; p;)
        area.UnionRect(&area, DisplayRect(GetNext(p)));
    if (live)
        wnd->HideCaret();
    // Up from the first form, down from the last: forms never overlap while moving.
    if (delta < 0) {
        // Moving up starts with the topmost form, so each one moves into space that has already
        // been vacated.
        for (POSITION p = pos; p;)
            GetNext(p)->ShiftFormVertically(delta);
    } else {
        for (POSITION p = m_forms.GetTailPosition(); p;) {
            const POSITION at = p;
            CTableForm* form = static_cast<CTableForm*>(m_forms.GetPrev(p));
            form->ShiftFormVertically(delta);
            // The walk comes from the tail, so it must stop once the form at pos has moved; the
            // forms above it keep their places.
            if (at == pos)
                break;
        }
    }
    if (live && !area.IsRectEmpty()) {
        // The stored distance is scaled to pixels and cut towards zero, equally in both
        // directions: 15 at zoom 1.5 gives 22, and -15 gives -22.
        const int scroll = int(std::trunc(float(delta) * m_fZoom));
        // The rectangle was collected in logical coordinates, while ScrollWindowEx takes those of
        // the client area. Without a device context the two are taken as equal.
        if (dc)
            dc->LPtoDP(&area);
        // On the way down, the strip the forms move into belongs to the area as well.
        if (scroll > 0)
            area.bottom += scroll;
        wnd->ScrollWindowEx(0, scroll, &area, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
        // On the way up, the bottom of the last form leaves a strip behind. With the area ending
        // at 400 and a scroll of -30, the window is painted again from 370 down to its lower edge.
        if (scroll < 0) {
            CRect client;
            wnd->GetClientRect(&client);
            client.top = std::max(client.top, area.bottom + scroll);
            wnd->InvalidateRect(&client, TRUE);
        }
    }
    if (repaint)
        InvalidateOutsideForms(dc);
    if (live)
        wnd->ShowCaret();
}

void CFormList::ShiftFormsFromCurrent(CDC* dc, int delta, int repaint)
{
    ShiftForms(dc, m_posCurrent, delta, repaint);
}

void CFormList::MoveFormsAfterCurrent(CDC* dc, int delta, int repaint)
{
    // Without a current form, or with the last one current, the position is null and ShiftForms
    // returns at once.
    POSITION next = m_posCurrent;
    if (next)
        m_forms.GetNext(next);
    ShiftForms(dc, next, delta, repaint);
}

void CFormList::MoveFormsAfterCurrentAndRedraw(CDC* dc, int delta)
{
    MoveFormsAfterCurrent(dc, delta, 1);
}

void CFormList::MoveFormsTo(CDC* dc, POSITION pos, int y)
{
    // The whole tail of the list moves with the form, not the form alone. With its top at 200 and
    // y at 150, each of them goes up by 50.
    if (pos)
        ShiftForms(dc, pos, y - StoredRect(FormAt(pos)).top, 0);
}

void CFormList::OffsetFormsAfterCurrent(int delta)
{
    POSITION p = m_posCurrent;
    if (!p)
        return;
    // Only coordinates change here. Nothing is scrolled or painted and the caret is left alone, so
    // the caller has to bring the window up to date.
    m_forms.GetNext(p);
    while (p)
        GetNext(p)->ShiftFormVertically(delta);
}

int CFormList::GetPreviousFormBottom() const
{
    POSITION p = m_posCurrent;
    if (!p)
        return -1;
    m_forms.GetPrev(p);
    return p ? StoredRect(FormAt(p)).bottom : -1;
}

CRect CFormList::GetBoundingRect() const
{
    CRect all;
    // Stored coordinates are used, not the displayed ones that UpdateScrollSizes measures, so the
    // two results must not be mixed.
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        all.UnionRect(&all, StoredRect(GetNext(p)));
    return all;
}

CPoint CFormList::GetFormsOrigin() const
{
    if (IsEmpty())
        return CPoint(0, 0);
    const CTableForm* first = static_cast<const CTableForm*>(m_forms.GetHead());
    // The left edge comes from the body forms alone, because a header or footer may start
    // elsewhere, but the top is that of the first form even if it is a header. With a header at
    // left 0 and body forms at 40 and 25, x is 25. It stays 0 if there is no body form.
    int x = 0;
    bool found = false;
    if (!first->IsPageFooter())
        for (POSITION p = m_forms.GetHeadPosition(); p;) {
            const CTableForm* f = GetNext(p);
            if (f->IsPageHeader() || f->IsPageFooter() || !HasLattice(f))
                continue;
            x = found ? std::min(x, int(StoredRect(f).left)) : int(StoredRect(f).left);
            found = true;
        }
    return CPoint(x, StoredRect(first).top);
}

CPoint CFormList::GetLastFormBottomRight() const
{
    if (IsEmpty())
        return CPoint(0, 0);
    // This is the corner of the last form in the list. A wider form above it does not count.
    const CRect r = StoredRect(static_cast<const CTableForm*>(m_forms.GetTail()));
    return CPoint(r.right, r.bottom);
}

void CFormList::GetFormGaps(std::vector<int>& gaps) const
{
    gaps.clear();
    const CTableForm* prev = nullptr;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const CTableForm* f = GetNext(p);
        // Each entry is the space between a form and the one after it: a bottom at 100 and the
        // next origin at 112 give 12. The closing 0 stands for the last form, so a filled list
        // gives as many entries as forms, and an empty one gives a single 0.
        if (prev)
            gaps.push_back(f->GetOrigin().y - StoredRect(prev).bottom);
        prev = f;
    }
    gaps.push_back(0);
}

int CFormList::GetPageFitExtent(CSize* size) const
{
    if (IsEmpty())
        return 0;
    CRect all;
    bool first = true;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const CTableForm* f = GetNext(p);
        // The low four bits are masked off, so kinds 32 to 47 and 48 to 63 count as the two
        // families. A single such form ends the search with 0, and size is left untouched.
        const int family = f->GetKind() & 0xF0;
        if (family == kBoundFormKind || family == kCombinedFormKind)
            return 0;
        const CRect r = DisplayRect(f);
        // The first rectangle starts the union. Starting from an empty one would pull the left
        // edge to 0 for forms that stand further right.
        if (first)
            all = r;
        all.left = std::min(all.left, r.left);
        all.right = std::max(all.right, r.right);
        first = false;
    }
    // Top and bottom come from the first and last form, which relies on the list being in order
    // from top to bottom.
    all.top = DisplayRect(static_cast<const CTableForm*>(m_forms.GetHead())).top;
    all.bottom = DisplayRect(static_cast<const CTableForm*>(m_forms.GetTail())).bottom;
    *size = CSize(all.Width(), all.Height());
    return 1;
}

void CFormList::UpdateScrollSizes(int flag)
{
    (void)flag;
    if (!m_pView)
        return;
    CSize extent(0, 0);
    // The width is that of the form reaching furthest right, the height the bottom of the last
    // form, since the forms are stacked. An empty list reports 0 by 0, which takes back earlier
    // scroll sizes.
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        extent.cx = std::max(extent.cx, LONG(DisplayRect(GetNext(p)).right));
    if (!IsEmpty())
        extent.cy = DisplayRect(static_cast<const CTableForm*>(m_forms.GetTail())).bottom;
    m_pView->SetFormExtent(extent);
}

void CFormList::PrepareAllForms(CDC* dc)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->PrepareForDisplay(m_pView, m_fZoom, dc);
    // The extent is read from the display rectangles, so it is measured after the forms have been
    // prepared for the current zoom.
    UpdateScrollSizes();
}

// ---- drawing and the mouse ----------------------------------------------------------------

void CFormList::DrawAll(CDC* dc, const RECT* clip)
{
    if (IsEmpty())
        return;
    CRect logicalClip;
    // The clip comes in device pixels, but the forms are drawn in logical coordinates. Without a
    // clip the forms get a null context.
    if (clip) {
        logicalClip = *clip;
        dc->DPtoLP(&logicalClip);
    }
    const RECT* context = clip ? &logicalClip : nullptr;
    BeginUpdate(dc);
    PaintBackgroundForRedraw(dc, context);
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        if (!HasLattice(form))
            continue;
        // Forms entirely outside the clip of the device context are skipped, which keeps scrolling
        // through long documents cheap.
        const CRect outer = DisplayRect(form);
        if (dc->RectVisible(&outer))
            form->RedrawForm(dc, context, 1);
    }
    EndUpdate(dc);
    CTableForm* cur = CurrentOrNull();
    // The place of the caret depends on the device context and on the text before it, so it is
    // worked out anew after the forms have been drawn.
    if (CUnit* unit = cur ? cur->GetActiveUnit() : nullptr) {
        POINT caret{};
        unit->GetCharPos(&caret, dc, unit->GetCaretOffset());
        unit->SetCaretPoint(caret);
        unit->UpdateCaret(dc, 0);
    }
}

// A redraw starts from the background, so that the current cell's XOR frame,
// erased and drawn again around it under the same clip, lands once on fresh
// pixels: a surface that lost the frame (a resized window's) would otherwise
// keep its erasing as a stray frame, and the frame's sides outside every form
// would cancel out.
void CFormList::PaintBackgroundForRedraw(CDC* dc, const RECT* logicalClip)
{
    CWnd* wnd = ViewWnd(m_pView);
    // Without a live window there is no background to start from, and the surface is left as it
    // is.
    if (!m_pView || !wnd || !wnd->GetSafeHwnd())
        return;
    CRect area;
    if (logicalClip) {
        area = *logicalClip;
    } else {
        // Without a clip the whole client area is painted. It is measured in device pixels and has
        // to be converted, while a clip passed in is already logical.
        wnd->GetClientRect(&area);
        dc->DPtoLP(&area);
    }
    m_pView->PaintWindowBackground(dc, area);
}

void CFormList::InvalidateOutsideForms(CDC* dc)
{
    CWnd* wnd = ViewWnd(m_pView);
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect client;
    wnd->GetClientRect(&client);
    // The region starts as the whole client area and loses the rectangle of each form in turn.
    // What remains is the ground between and around the forms, so the forms themselves do not
    // flicker.
    CRgn outside;
    outside.CreateRectRgnIndirect(&client);
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CRect r = DisplayRect(GetNext(p));
        if (r.IsRectEmpty())
            continue;
        if (dc)
            dc->LPtoDP(&r);
        CRgn form;
        form.CreateRectRgnIndirect(&r);
        outside.CombineRgn(&outside, &form, RGN_DIFF);
    }
    wnd->InvalidateRgn(&outside, TRUE);
}

void CFormList::InvalidateForm(CDC* dc, const CTableForm* form)
{
    CWnd* wnd = ViewWnd(m_pView);
    if (!wnd || !wnd->GetSafeHwnd() || !HasLattice(form))
        return;
    CRect area = DisplayRect(form);
    // The margin of one unit on each side is added before the conversion to device pixels, so it
    // grows with the zoom of the device context.
    area.InflateRect(1, 1);
    if (dc)
        dc->LPtoDP(&area);
    wnd->InvalidateRect(&area, TRUE);
}

void CFormList::RedrawAllLines(CDC* dc)
{
    BeginUpdate(dc);
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        if (!HasLattice(form))
            continue;
        if (dc)
            form->SetDC(dc);
        // A form bound to records repaints whole: its rows are drawn with it.
        if (IsBoundKind(form->GetKind()))
            form->RedrawForm(dc, nullptr, 1);
        else
            form->DrawVisibleArea(0);
    }
    EndUpdate(dc);
}

POINT CFormList::ToLogical(CDC* dc, int x, int y)
{
    POINT p{x, y};
    if (dc)
        dc->DPtoLP(&p);
    return p;
}

CTableForm* CFormList::ActiveForm() const
{
    // The document's pointer goes first, but only if it is one of this list's forms; ContainsForm
    // finds that out without reading the form. Otherwise the current form is the answer, which may
    // be null.
    if (m_pDocument && m_pDocument->m_pActiveForm && ContainsForm(m_pDocument->m_pActiveForm))
        return m_pDocument->m_pActiveForm;
    return CurrentOrNull();
}

void CFormList::OnLButtonDown(CDC* dc, UINT flags, int x, int y)
{
    // A click into the form while a pane is open only applies and hides it.
    if (m_inputPanels.ApplyOpenPane())
        return;
    const POINT p = ToLogical(dc, x, y);
    // The tool in force is the pointer's last hover, wherever that was: a
    // press with no move before it (keys moved the active cell under a
    // resting pointer, another window set the cursor) acts on this spot.
    HoverAt(p);
    // The form returned need not lie under the pointer: after a miss or a refused change it is the
    // one that stays active, and the press goes to it.
    CTableForm* form = ActivateFormAt(dc, p.x, p.y);
    if (form && HasLattice(form))
        form->OnLButtonDown(int(flags), p.x, p.y);
}

// The form under the pointer becomes current and handles the double click.
void CFormList::OnLButtonDblClk(CDC* dc, UINT flags, int x, int y)
{
    const POINT p = ToLogical(dc, x, y);
    CTableForm* form = ActivateFormAt(dc, p.x, p.y);
    if (form && HasLattice(form))
        form->OnLButtonDblClk(int(flags), p.x, p.y);
}

// The right button activates the form and the cell under the pointer.
void CFormList::OnRButtonDown(CDC* dc, UINT flags, int x, int y)
{
    const POINT p = ToLogical(dc, x, y);
    CTableForm* form = ActivateFormAt(dc, p.x, p.y);
    if (form && HasLattice(form))
        form->ActivateCellAtPoint(int(flags), p.x, p.y);
}

// Whatever form is under the pointer, the active form ends its drag.
void CFormList::OnLButtonUp(CDC* dc, UINT flags, int x, int y)
{
    const POINT p = ToLogical(dc, x, y);
    // No form is activated on release, so a drag that ends over another form still finishes in the
    // one where it began.
    if (CTableForm* form = ActiveForm())
        form->OnLButtonUp(int(flags), p.x, p.y);
}

void CFormList::OnMouseMove(CDC* dc, UINT flags, int x, int y)
{
    const POINT p = ToLogical(dc, x, y);
    CTableForm* active = ActiveForm();
    // While the left button is held, moves go to the active form wherever the pointer is, so a
    // drag can leave the form's area. With the right button alone, that form just resets its
    // cursor. Neither case reaches the hover code, so the tool in force does not change during a
    // drag.
    if (flags & (MK_LBUTTON | MK_RBUTTON)) {
        if ((flags & MK_LBUTTON) && active && HasLattice(active))
            active->OnMouseDrag(int(flags), p.x, p.y);
        else if (active && HasLattice(active))
            active->ResetToolCursor();
        return;
    }
    HoverAt(p);
}

void CFormList::HoverAt(POINT p)
{
    // Over another form the pointer only shows that a click would go there.
    CTableForm* active = ActiveForm();
    for (POSITION pos = m_forms.GetHeadPosition(); pos;) {
        CTableForm* form = GetNext(pos);
        if (form != active && PointInForm(form, p.x, p.y)) {
            form->SetToolCursor(TOOL_ARROW);
            return;
        }
    }
    // The active form is also told of positions outside itself, as long as no other form lies
    // there.
    if (active && HasLattice(active))
        active->OnMouseMove(p.x, p.y);
}

// ---- find ------------------------------------------------------------------------------------------

int CFormList::FindText(CDC* dc, const FormFindRequest& request)
{
    CTableForm* cur = CurrentOrNull();
    if (!cur || request.text.IsEmpty())
        return 0;
    const char* text = request.text.GetString();
    int found = 0;
    if (request.mode == 0) {
        // The current form goes on from its active unit, the others search whole.
        int cont = 1;
        // The step expression also runs after continue, so cont is 1 for the first form alone,
        // even if that form was skipped. The search ends at the end of the list and does not go
        // round to the other side.
        for (POSITION p = m_posCurrent; p && !found; cont = 0) {
            const POSITION at = p;
            CTableForm* form = request.forward ? GetNext(p) : static_cast<CTableForm*>(m_forms.GetPrev(p));
            if (!HasLattice(form) || !form->FindTextInForm(text, request.forward, cont))
                continue;
            found = 1;
            // The hit may lie in another form, which must become current before the caret of its
            // active unit is updated below.
            if (at != m_posCurrent)
                SwitchCurrentTo(dc, at);
        }
    } else if (request.mode == 1) {
        found = HasLattice(cur) && cur->FindTextInForm(text, request.forward, 1);
    }
    // Other modes search records, which plain tables have not.
    if (!found)
        return 0;
    if (CUnit* unit = CurrentOrNull()->GetActiveUnit(); unit && dc)
        unit->UpdateCaret(dc, 1);
    return 1;
}

// ---- services for the document ------------------------------------------------------------------

void CFormList::ClearAllSelections(CDC* dc)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        if (dc)
            form->SetDC(dc);
        form->ClearUnitSelection(dc ? 1 : 0);
    }
}

void CFormList::RemoveDeadCalculations()
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->DeleteFormulaCalculations();
}

// Each form alone in the list, so that its formulas reach no other form;
// the list comes back in its order with its current form.
void CFormList::CheckFormulasOneByOne(int* errorShown, int flag)
{
    std::vector<CTableForm*> forms;
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        forms.push_back(GetNext(p));
    CTableForm* cur = CurrentOrNull();
    // Emptying the list makes the old positions invalid, so the current form is remembered by its
    // pointer and looked up again. Positions kept elsewhere across this call are no longer usable.
    auto restore = [&] {
        m_forms.RemoveAll();
        for (CTableForm* f : forms)
            m_forms.AddTail(f);
        m_posCurrent = cur ? m_forms.Find(cur) : nullptr;
    };
    try {
        for (CTableForm* f : forms) {
            m_forms.RemoveAll();
            // The form is also made current, because the old position died with the list it
            // belonged to.
            m_posCurrent = m_forms.AddTail(f);
            f->SetFormulaCalculations(errorShown, flag);
        }
    } catch (...) {
        // Without this, the list would keep a single form after an exception and would never
        // delete the others it owns.
        restore();
        throw;
    }
    restore();
}

void CFormList::CheckFormulas(int flag, int kindWord, const CString& itemName)
{
    // The one flag is handed to each form in turn, so it gathers the outcome of the whole item and
    // the title is issued once, not once per form.
    int errorShown = 0;
    // Items of these two kinds have each form checked alone. In the others, the formulas of one
    // form can reach the rest of the list.
    if (kindWord == 0x2300 || kindWord == 0x1200)
        CheckFormulasOneByOne(&errorShown, flag);
    else
        for (POSITION p = m_forms.GetHeadPosition(); p;)
            GetNext(p)->SetFormulaCalculations(&errorShown, flag);
    // The details were added while the forms were checked, so the title has to be put in front of
    // them.
    if (errorShown)
        CMsgBatch::InsertDetailFirst(FormulaErrorTitle(kindWord, itemName));
}

const CTableForm* CFormList::LastBoundForm() const
{
    if (IsEmpty())
        return nullptr;
    // Only the tail is examined, and only kinds 32 to 47 count. A combined form of kind 48 at the
    // end gives null, and so does a bound form with another form below it.
    const auto* last = static_cast<const CTableForm*>(m_forms.GetTail());
    return IsBoundKind(last->GetKind()) ? last : nullptr;
}

CString CFormList::GetLastFormTableText() const
{
    const CTableForm* f = LastBoundForm();
    return f ? f->GetRecordTableText() : CString();
}

CString CFormList::GetLastFormSourceText() const
{
    const CTableForm* f = LastBoundForm();
    return f ? f->GetRecordSourceText() : CString();
}

std::vector<CTableForm*> CFormList::BodyPlainForms() const
{
    std::vector<CTableForm*> forms;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* f = GetNext(p);
        if (IsPlainKind(f->GetKind()) && !f->IsPageHeader() && !f->IsPageFooter())
            forms.push_back(f);
    }
    return forms;
}

std::vector<BYTE> CFormList::BuildTableSummary(BYTE* summary) const
{
    // The header is copied to summary as a whole at the end, so the caller's buffer must hold this
    // many bytes.
    static_assert(kTableSummarySize == int(kFieldDefHeaderBytes));
    constexpr int kMaxEntries = 256;
    FieldDefHeader header;
    int count = 0;
    // The number starts at 1 and is passed on from form to form, so that each continues where the
    // one before it stopped.
    int distinct = 1;
    std::vector<CString> names;
    std::vector<BYTE> entries;
    for (CTableForm* f : BodyPlainForms()) {
        // Each form writes apart, so that a form that failed half-way leaves
        // no records behind that the count does not tell of.
        CMemFile file(1024);
        CArchive ar(&file, CArchive::store, 4096);
        int formCount = 0;
        std::vector<CString> formNames = f->ListFieldEntries(&ar, &formCount, &distinct);
        if (formCount <= 0) {
            // Abort drops what is still buffered, so that closing the archive does not try to
            // write it.
            ar.Abort();
            continue;
        }
        // Closing flushes the archive's buffer into the file; bytes taken earlier could be
        // incomplete.
        ar.Close();
        const std::vector<BYTE> bytes = TakeBytes(file);
        entries.insert(entries.end(), bytes.begin(), bytes.end());
        names.insert(names.end(), formNames.begin(), formNames.end());
        count += formCount;
        // The limit is tested after a whole form has been added, so the count can pass it. After
        // 250 entries a form with 10 more gives 260; the mark at offset 16 is set and the
        // remaining forms are left out.
        if (count >= kMaxEntries) {
            header.SetIntAt(16, 1);
            break;
        }
    }
    header.SetIntAt(0, count);
    header.SetIntAt(4, int(entries.size()));
    header.SetIntAt(8, distinct);
    // Sorting brings equal names together, so comparing neighbours finds a duplicate: B, A, B
    // becomes A, B, B. The field at offset 12 is 1 while the names are unique, and otherwise 0
    // with the first duplicate stored beside it.
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return std::strcmp(a.GetString(), b.GetString()) < 0; });
    const auto duplicate = std::adjacent_find(names.begin(), names.end());
    header.SetIntAt(12, duplicate == names.end() ? 1 : 0);
    if (duplicate != names.end())
        header.SetDuplicateName(*duplicate);
    // The two texts adjoin: 85 + 501 = 586, where the second begins. Changing the size of the
    // first means moving the second.
    header.SetTextAt(85, 501, DocumentText(FormText::RecordRule));
    header.SetTextAt(586, 201, DocumentText(FormText::RecordRuleText));
    std::memcpy(summary, header.bytes, kFieldDefHeaderBytes);
    return entries;
}

std::vector<BYTE> CFormList::BuildViewSummary(BYTE* summary) const
{
    std::memset(summary, 0, kTableSummarySize);
    int count = 0;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const bool bound = LastBoundForm() != nullptr;
        // Both strings are written even when they are empty, so the entries follow the same two
        // fields with or without a bound last form.
        ar << (bound ? GetGeneratorText() : CString()) << (bound ? GetLastFormSourceText() : CString());
        for (CTableForm* f : BodyPlainForms())
            f->WriteViewFieldEntries(ar, &count);
        ar.Close();
    }
    std::vector<BYTE> blob = TakeBytes(file);
    // Without entries the blob is dropped, although it holds the two strings, and the summary
    // stays all zero. Otherwise the count stands at offset 0 and the size of the blob at offset 4.
    PutInt(summary + 0, count);
    if (count == 0)
        return {};
    PutInt(summary + 4, int(blob.size()));
    return blob;
}


void CFormList::SerializeAnchorPoints(CArchive& ar)
{
    // No count or id is written between the forms, so reading back needs the same forms in the
    // same order.
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->SerializeTrackedPosition(ar);
}

CTableForm* CFormList::FindFlaggedForm() const
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* f = GetNext(p);
        if (f->GetGeneratorFlag())
            return f;
    }
    return nullptr;
}

void CFormList::SetEventBindingTexts()
{
    // The operation text is the same for the whole list, so it is fetched once before the loop.
    const CString& operation = DocumentText(FormText::EventType);
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        GetNext(p)->SetBindingTexts(m_strText2, operation);
    }
}

void CFormList::SetGeneratorTexts(const CString& text1, const CString& text2)
{
    if (IsEmpty())
        return;
    // The texts are kept by the head form, which also gets the flag. FindFlaggedForm searches from
    // the head, so it finds this form even if a later one is flagged too.
    CTableForm* first = static_cast<CTableForm*>(m_forms.GetHead());
    first->SetGeneratorTexts(text1, text2);
    first->SetGeneratorFlag(1);
    // The head is included in this walk, so it gets the text applied as well if it is of a plain
    // kind.
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        if (CTableForm* form = GetNext(p); IsPlainKind(form->GetKind()))
            form->ApplyGeneratorText(&text1);
}

CString CFormList::GetGeneratorText() const
{
    const CTableForm* f = FindFlaggedForm();
    return f ? f->GetFirstGeneratorText() : CString();
}

ICalcForm* CFormList::GetCalcFormAt(int index)
{
    // An index outside the list gives null, as in GetFormAt, so callers can count upwards until
    // nothing comes back.
    CTableForm* f = GetFormAt(index);
    return f ? f->GetCalcForm() : nullptr;
}

int CFormList::IndexOfCalcForm(const ICalcForm* form)
{
    int i = 0;
    for (POSITION p = m_forms.GetHeadPosition(); p; ++i)
        if (form && GetNext(p)->GetCalcForm() == form)
            return i;
    return -1;
}
