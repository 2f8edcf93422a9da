// Unions: several units of a form tied to one value. A record lists the
// member nodes in selection order (the first is the head), then the code
// (0xFF00 option buttons, 0xF000 characters, else the head's digit place)
// and the style (the digit style). Each member's binding carries the union
// word the unit kinds read.
#include "grid/TableForm_p.h"

#include "calc/MsgBatch.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <memory>
#include <new>

namespace {

// Ties the selected units to one shared value, undoes such ties, and writes them to and reads them
// from memory blocks. CreateUnion builds everything it needs from the selection first, then
// dissolves older unions of the chosen nodes, stamps each unit and appends the record to the
// form's list. Removal of a union goes through DissolveUnion, which keeps the units' state and the
// list in step. Loading has no path of its own: it selects the units at the stored positions and
// calls CreateUnion again, so selection order decides the head there too.
constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsScientificSuffix = 409;
constexpr int kOptionUnion = 0xFF00;
constexpr int kCharUnion = 0xF000;
constexpr int kUndoCreate = 0x1A00;
constexpr int kUndoDeleteOne = 0x1A10;
constexpr int kUndoDeleteAll = 0x1A20;

bool IsMemoryFailure(CException* e) { return dynamic_cast<CMemoryException*>(e) != nullptr; }

} // namespace

// A node without a binding counts as outside a union, since the union word is read from the
// binding.
int CTableForm::IsNodeInUnion(int node) const
{
    const CUnitField* binding = BindingAt(node);
    return binding && binding->IsInUnion();
}

// Option buttons unite only among themselves, and then no binding is asked for. In other
// selections the head must have a binding that passes TestBinding, and each bound unit must hold a
// field definition. Unbound units pass because CreateUnion makes definitions for them.
int CTableForm::CanCreateUnion()
{
    if (d->m_selectedNodes.size() < 2)
        return 0;
    size_t options = 0;
    for (const int n : d->m_selectedNodes)
        options += Node(n).unit->IsOptionButton() ? 1 : 0;
    if (options == d->m_selectedNodes.size())
        return 1;
    if (options > 0)
        return 0;
    const CUnit* first = Node(d->m_selectedNodes.front()).unit;
    if (!first->GetBinding() || !first->TestBinding())
        return 0;
    for (const int n : d->m_selectedNodes) {
        const CUnitField* binding = Node(n).unit->GetBinding();
        if (binding && !binding->IsFieldDefinition())
            return 0;
    }
    return 1;
}

int CTableForm::CanCreateCharUnion()
{
    if (d->m_selectedNodes.size() < 2)
        return 0;
    for (const int n : d->m_selectedNodes)
        if (Node(n).unit->IsOptionButton())
            return 0;
    const CUnitField* binding = Node(d->m_selectedNodes.front()).unit->GetBinding();
    return binding && binding->GetValueKind() == 0;
}

// The last two words are the code and the style, so the search stops before them; otherwise a
// style of 3 would be taken for node 3. A record of 5 words is searched at k = 0, 1 and 2. Without
// a hit the index becomes -1 and the result is null.
CUIntArray* CTableFormStructures::FindUnionOfNode(const CTableForm& form, int node, int* index)
{
    for (int i = 0; i < form.d->m_unions.GetSize(); ++i) {
        auto* members = static_cast<CUIntArray*>(form.d->m_unions[i]);
        for (int k = 0; k + 2 < members->GetSize(); ++k)
            if (int(members->GetAt(k)) == node) {
                if (index)
                    *index = i;
                return members;
            }
    }
    if (index)
        *index = -1;
    return nullptr;
}

// Every member leaves the union, the record goes.
void CTableFormStructures::DissolveUnion(CTableForm& form, int index)
{
    auto* members = static_cast<CUIntArray*>(form.d->m_unions[index]);
    for (int k = 0; k + 2 < members->GetSize(); ++k) {
        const int node = int(members->GetAt(k));
        // Node numbers are checked against the lattice before use, and only slots in use that hold
        // a unit are told to leave.
        if (node < 0 || node >= int(form.d->m_lattice.SlotCount()))
            continue;
        const CGridNode& n = form.Node(node);
        if (n.inUse == 1 && n.holdsUnit && n.unit)
            n.unit->LeaveUnion();
    }
    // The list holds bare pointers, so the record is deleted here and its slot removed at once.
    // Later records move down by one, which makes an index found earlier stale, and pointers from
    // FindUnionOfNode to this record die.
    delete members;
    form.d->m_unions.RemoveAt(index);
}

int CTableForm::CreateUnion(int code, int style)
{
    if (!CanCreateUnion())
        return 0;
    // The head decides the kind and overrides the caller's code: an option button or a binding of
    // value kind 0 sets its fixed code. Only for other heads does the passed code stand, as a
    // digit place.
    CUnit* first = Node(d->m_selectedNodes.front()).unit;
    if (first->IsOptionButton())
        code = kOptionUnion;
    else if (first->GetBinding() && first->GetBinding()->GetValueKind() == 0)
        code = kCharUnion;
    // While undo is being replayed no image is taken and no record written, so the replay does not
    // add steps of its own.
    const bool record = !g_bUndoReplaying;
    // Everything that may fail comes before the first change: the image for
    // undo, the new record and the bindings of unbound units.
    std::vector<BYTE> before;
    std::unique_ptr<CUIntArray> words;
    // Runs parallel to the selection; a slot stays null where the unit already has a binding.
    std::vector<std::unique_ptr<CUnitField>> made(d->m_selectedNodes.size());
    try {
        if (record)
            before = CTableFormUndoReplay::SaveFormImage(*this);
        words = std::make_unique<CUIntArray>();
        for (const int n : d->m_selectedNodes)
            words->Add(UINT(n));
        words->Add(UINT(code));
        words->Add(UINT(style));
        for (size_t i = 0; i < d->m_selectedNodes.size(); ++i) {
            CUnit* unit = Node(d->m_selectedNodes[i]).unit;
            if (unit->GetBinding())
                continue;
            made[i].reset(NewFieldDefinition(d->m_selectedNodes[i], unit->IsEmpty()));
            if (!made[i])
                throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(kIdsOutOfMemory);
        return 0;
    } catch (CException* e) {
        // Only a memory shortage is reported to the user; other exceptions just end in 0. Either
        // way no unit has been changed yet, and the unique pointers free what was built.
        if (IsMemoryFailure(e))
            CMsgBatch::AddStringId(kIdsOutOfMemory);
        e->Delete();
        return 0;
    }

    for (size_t i = 0; i < made.size(); ++i)
        if (made[i])
            Node(d->m_selectedNodes[i]).unit->SetBinding(made[i].release());
    // A selected unit may still belong to another union, which is then dissolved whole, including
    // members outside the selection. The index is looked up afresh for each node because every
    // removal shifts the list.
    for (const int n : d->m_selectedNodes) {
        int index = -1;
        if (Node(n).unit->IsInUnion() && CTableFormStructures::FindUnionOfNode(*this, n, &index))
            CTableFormStructures::DissolveUnion(*this, index);
    }
    if (code != kOptionUnion && code != kCharUnion) {
        // The reference edits the head's own definition: a digit union cannot keep the scientific
        // suffix, so it is cut from the end of the format. With a format of 10 characters and a
        // suffix of 4, the first 6 remain.
        CString& format = first->GetBinding()->Definition().format;
        const CString suffix = LoadStringById(kIdsScientificSuffix);
        if (format.GetLength() >= suffix.GetLength() && format.Right(suffix.GetLength()) == suffix)
            format = format.Left(format.GetLength() - suffix.GetLength());
    }
    const bool digits = code != kOptionUnion && code != kCharUnion;
    for (size_t i = 0; i < d->m_selectedNodes.size(); ++i) {
        const int n = d->m_selectedNodes[i];
        // Digit places fall by one along the selection: code 5 with three members gives 5, 4 and
        // 3. The record keeps only the head's code, from which the others follow.
        const int memberCode = digits ? code - int(i) : code;
        if (i == 0)
            first->MakeUnionHead(nullptr, n, style, memberCode);
        else
            Node(n).unit->MakeUnionMember(first->GetBinding(), n, style, memberCode);
    }
    d->m_unions.Add(words.release());
    // The image was taken before the changes, but it is recorded only now, so a failed creation
    // leaves no undo step behind.
    if (record)
        CTableFormUndoReplay::RecordStructuralUndo(*this, kUndoCreate, nullptr, nullptr, &before);
    ShowActiveUnitProperties(1);
    return 1;
}

int CTableForm::IsActiveUnitInUnion()
{
    return d->m_pActiveUnit && d->m_pActiveUnit->IsInUnion();
}

int CTableForm::DeleteUnionOfNode(int node, int recordUndo)
{
    int index = -1;
    if (!CTableFormStructures::FindUnionOfNode(*this, node, &index))
        return 0;
    // Undo is recorded after the lookup succeeded and before the union goes, so a node without a
    // union adds no empty step.
    if (recordUndo)
        RecordUndo(kUndoDeleteOne);
    CTableFormStructures::DissolveUnion(*this, index);
    return 1;
}

int CTableForm::DeleteActiveUnion(int recordUndo)
{
    if (!IsActiveUnitInUnion())
        return 0;
    const int done = DeleteUnionOfNode(d->m_nActiveNode, recordUndo);
    ShowActiveUnitProperties(1);
    return done;
}

int CTableForm::DeleteAllUnions(int recordUndo)
{
    if (d->m_unions.GetSize() == 0)
        return 0;
    if (recordUndo)
        RecordUndo(kUndoDeleteAll);
    // Taking the last record each time leaves the indexes of the remaining ones untouched.
    while (d->m_unions.GetSize() > 0)
        CTableFormStructures::DissolveUnion(*this, int(d->m_unions.GetSize()) - 1);
    ShowActiveUnitProperties(1);
    return 1;
}

// ---- the buffers: positions, not node indexes, since undo renumbers nodes ----

void CTableFormStructures::StoreUnionMembers(const CTableForm& form, CArchive& ar, const CUIntArray& words,
                                             bool withCount)
{
    const int members = int(words.GetSize()) - 2;
    // The two block forms differ in their first number: for three members the list form writes 5,
    // all words of the record, and the single form writes 3. Each must be read by its own loader.
    if (withCount)
        ar << int(words.GetSize());
    else
        ar << members;
    for (int k = 0; k < members; ++k) {
        const CGridNode& n = form.Node(words[k]);
        ar << int(n.x) << int(n.y);
    }
    ar << int(words[members]) << int(words[members + 1]);
}

BYTE* CTableForm::SaveUnionsToBuffer(int* length)
{
    *length = 0;
    if (d->m_unions.GetSize() == 0)
        return nullptr;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << int(d->m_unions.GetSize());
        for (int i = 0; i < d->m_unions.GetSize(); ++i)
            CTableFormStructures::StoreUnionMembers(*this, ar, *static_cast<const CUIntArray*>(d->m_unions[i]), true);
        // Closing flushes the archive into the file, so the length must be read after it. Detach
        // then hands the buffer to the caller.
        ar.Close();
    }
    *length = int(file.GetLength());
    return file.Detach();
}

BYTE* CTableForm::SaveUnionOfNodeToBuffer(int node, int* length)
{
    *length = 0;
    const CUIntArray* words = CTableFormStructures::FindUnionOfNode(*this, node, nullptr);
    if (!words)
        return nullptr;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTableFormStructures::StoreUnionMembers(*this, ar, *words, false);
        ar.Close();
    }
    *length = int(file.GetLength());
    return file.Detach();
}

// Selects the members at the stored positions and makes the union again.
int CTableFormStructures::LoadOneUnion(CTableForm& form, CArchive& ar, int members)
{
    // The count comes from the block, so it is bounded by the lattice before the loop trusts it. A
    // word count below 2 arrives here as a negative number and is refused as well. The throw ends
    // in ReadUnionBlock.
    if (members < 0 || members > int(form.d->m_lattice.SlotCount()))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // CreateUnion works on the selection, so it must hold nothing but the stored members, in
    // stored order. The user's previous selection is lost, and the selection is empty afterwards.
    form.ClearUnitSelection(0);
    for (int k = 0; k < members; ++k) {
        POINT p;
        int x = 0, y = 0;
        ar >> x >> y;
        p.x = x;
        p.y = y;
        form.SelectUnit(form.FindNodeByPosition(&p));
    }
    int code = 0, style = 0;
    ar >> code >> style;
    const int made = form.CreateUnion(code, style);
    form.ClearUnitSelection(0);
    return made;
}

// Reads a block in place; a damaged one ends the reading and answers 0.
int CTableFormStructures::ReadUnionBlock(CTableForm& form, const void* buffer, int length,
                                         const std::function<void(CArchive&)>& read)
{
    if (!buffer || length <= 0)
        return 0;
    try {
        CMemFile file(static_cast<BYTE*>(const_cast<void*>(buffer)), UINT(length), 0);
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
        // The file only borrowed the caller's buffer, so it lets go of it before it is destroyed.
        file.Detach();
    } catch (CException* e) {
        e->Delete();
        // The exception may have come halfway through selecting members, so the partial selection
        // is cleared. Unions made from earlier records of the block stay.
        form.ClearUnitSelection(0);
        return 0;
    }
    return 1;
}

int CTableForm::LoadUnionsFromBuffer(const void* buffer, int length)
{
    // The answer 1 means that the block was read without an exception; the result of each
    // CreateUnion is not passed on.
    return CTableFormStructures::ReadUnionBlock(*this, buffer, length, [this](CArchive& ar) {
        int count = 0;
        ar >> count;
        for (int i = 0; i < count; ++i) {
            int elements = 0;
            ar >> elements;
            // The list form counts the code and style too, so 5 elements mean 3 members.
            CTableFormStructures::LoadOneUnion(*this, ar, elements - 2);
        }
    });
}

int CTableForm::LoadUnionFromBuffer(const void* buffer, int length)
{
    return CTableFormStructures::ReadUnionBlock(*this, buffer, length, [this](CArchive& ar) {
        int members = 0;
        ar >> members;
        CTableFormStructures::LoadOneUnion(*this, ar, members);
    });
}
