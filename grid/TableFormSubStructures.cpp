// Sub-structures: rectangular blocks of cells that stand for nested record
// lists. The mark lives in the bindings of the block's cells: the low half
// of the mark word is 0x1000 for a cell and 0x2000 for the head (the top
// left cell), the high half the cell's row; the field number is its column;
// the head also keeps the extent (rows low, columns high).
#include "grid/TableForm_p.h"

#include "calc/MsgBatch.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsAlreadyHasBlock = 671;
constexpr int kUndoSet = 0x1A80;
constexpr int kUndoDelete = 0x1A90;
constexpr int kUndoDeleteAll = 0x1AA0;
constexpr int kSnapshotTag = 0x1A90;
// Size of the snapshot's fixed part: four ints, two shorts and the offset of the texts, 16 + 4 + 4
// bytes. The texts start right behind it.
constexpr int kSnapshotHead = 24;
constexpr int kLookupKind = 2;
constexpr int kHeadTexts = 4;

// Copied as bytes, so the target needs no alignment.
void PutInt(BYTE* at, int v) { std::memcpy(at, &v, 4); }
void PutShort(BYTE* at, short v) { std::memcpy(at, &v, 2); }

} // namespace

int CTableForm::HasSubStructMarkAt(int node) const
{
    const CUnitField* binding = BindingAt(node);
    return binding && binding->HasSubStructMark();
}

// Besides testing, this leaves the merged edge lists that SetSubStructure reads, so it has to run
// right before the block is marked.
int CTableForm::CanSetSubStructure()
{
    if (!HasUnitSelection() || !IsSelectionRectangular() || !MergeSelectionLeftEdges()
        || !MergeSelectionTopEdges())
        return 0;
    const std::vector<int>& edges = d->m_mergedVerticalEdges;
    // The edges are pairs of a top and a bottom node, and the last pair is the block's right
    // border, which starts no column. Three columns have four edges and eight entries, so e takes
    // 0, 2 and 4.
    for (size_t e = 0; e + 2 < edges.size(); e += 2) {
        const CGridNode& top = Node(edges[e]);
        if (!top.holdsUnit || !top.unit)
            return 0;
        const CUnitField* binding = top.unit->GetBinding();
        // A bound cell must have an editable binding, and an unbound one must be empty. The test
        // looks at the top cell of each column.
        if (binding ? !binding->IsEditable() : !top.unit->IsEmpty())
            return 0;
    }
    return 1;
}

// Marks the selected block as a sub-structure and its top left cell as the head. When replaying,
// the check for cells that already belong to a block is left out.
int CTableForm::SetSubStructure(int kind, int replaying)
{
    if (!CanSetSubStructure())
        return 0;
    if (!replaying)
        for (const int n : d->m_selectedNodes)
            if (Node(n).unit->GetSubStructMark(nullptr)) {
                CMsgBatch::AddStringId(kIdsAlreadyHasBlock);
                return 0;
            }
    RecordUndo(kUndoSet, &kind, &replaying);
    const std::vector<int> edges = d->m_mergedVerticalEdges;
    // Both lists hold one edge more than there are columns or rows, two nodes for each edge: eight
    // entries make 8 / 2 - 1 = 3.
    const int columns = int(edges.size() / 2) - 1;
    const int rows = int(d->m_mergedHorizontalEdges.size() / 2) - 1;
    for (int c = 0; c < columns; ++c) {
        const int bottom = edges[size_t(2 * c + 1)];
        int r = 0;
        // The edge's bottom node is the corner of the cell below the block: not one of its cells.
        for (int n = edges[size_t(2 * c)]; n >= 0 && n != bottom; n = Node(n).down) {
            const CGridNode& g = Node(n);
            if (g.holdsUnit && g.unit && !g.unit->MakeSubStructBinding(kind, 0, r, c))
                CMsgBatch::AddStringId(kIdsOutOfMemory);
            // Counts cells and not nodes, because the edge also passes nodes where only a
            // neighbour's line ends. The count goes on after a failed binding too, so that the
            // cells below keep their row numbers.
            if (g.holdsUnit && g.unit)
                ++r;
        }
    }
    CUnit* head = Node(edges[0]).unit;
    // Follows the loop because the loop also gives the head a plain cell mark, for row 0 and
    // column 0, which must not replace the extent set here.
    head->SetSubStructMark(rows, columns);
    if (kind == kLookupKind && head->GetBinding()) {
        CStringArray& texts = head->GetBinding()->Definition().strings;
        texts.RemoveAll();
        CFormList* list = d->m_pView ? d->m_pView->GetDocumentFormList() : nullptr;
        // The head gets exactly kHeadTexts strings, the first from the document and the rest
        // empty. MakeSubStructureSnapshot takes that count as the sign that there are texts to
        // store.
        texts.Add(list ? list->DocumentText(1) : CString());
        for (int i = 1; i < kHeadTexts; ++i)
            texts.Add(CString());
    }
    ShowActiveUnitProperties(1);
    return 1;
}

// Up the rows, then left along the columns, counting only the corners of
// the block's cells.
int CTableFormStructures::FindSubStructureHead(const CTableForm& form, int node)
{
    const CUnit* unit = form.Node(node).unit;
    int row = 0;
    if (!unit || !unit->GetSubStructMark(&row))
        return -1;
    const int column = unit->GetBinding()->Definition().fieldNumber;
    int n = node;
    for (int counted = 0; counted < row && form.Node(n).up >= 0;) {
        n = form.Node(n).up;
        if (form.Node(n).right >= 0)
            ++counted;
    }
    for (int counted = 0; counted < column && form.Node(n).left >= 0;) {
        n = form.Node(n).left;
        if (form.Node(n).down >= 0)
            ++counted;
    }
    return n;
}

// The cells of the block, row by row from the head.
std::vector<int> CTableFormStructures::SubStructureCells(const CTableForm& form, int head)
{
    std::vector<int> cells;
    short rows = 0, columns = 0;
    // Without an extent, as for a cell that is not a head, the list is empty.
    if (!form.Node(head).unit || !form.Node(head).unit->GetSubStructExtent(&rows, &columns))
        return cells;
    int rowStart = head;
    for (int r = 0; r < rows && rowStart >= 0; ++r) {
        int n = rowStart;
        for (int c = 0; c < columns && n >= 0;) {
            // Along a top line a cell starts where a line runs down. It counts as a column even if
            // it has no unit, so the list can be shorter than rows times columns, but each entry
            // does have a unit that callers may use untested.
            if (form.Node(n).down >= 0) {
                if (form.Node(n).holdsUnit && form.Node(n).unit)
                    cells.push_back(n);
                ++c;
            }
            n = form.Node(n).right;
        }
        // the next row starts where the head's column meets the next line across
        int next = form.Node(rowStart).down;
        while (next >= 0 && form.Node(next).right < 0)
            next = form.Node(next).down;
        rowStart = next;
    }
    return cells;
}

// Takes the marks off but leaves the bindings, with their kind and field number, in the cells.
// Each node passed in must hold a unit.
void CTableFormStructures::ClearSubStructMarks(CTableForm& form, const std::vector<int>& cells)
{
    for (const int n : cells)
        if (CUnitField* binding = form.Node(n).unit->GetBinding()) {
            binding->Definition().subStructMark = 0;
            binding->Definition().strings.RemoveAll();
        }
}

// Any cell of the block will do as node. Zero means that it is out of range or in no block, and
// then nothing is recorded.
int CTableForm::DeleteSubStructure(int node, int recordUndo)
{
    const int head =
        node >= 0 && node < int(d->m_lattice.SlotCount()) ? CTableFormStructures::FindSubStructureHead(*this, node) : -1;
    if (head < 0)
        return 0;
    if (recordUndo)
        RecordUndo(kUndoDelete, &head);
    // The list of cells is complete before the first mark goes. It could not be built afterwards,
    // since the head loses its extent with its mark.
    CTableFormStructures::ClearSubStructMarks(*this, CTableFormStructures::SubStructureCells(*this, head));
    ShowActiveUnitProperties(1);
    return 1;
}

int CTableForm::DeleteActiveSubStructure(int recordUndo)
{
    return d->m_nActiveNode >= 0 ? DeleteSubStructure(d->m_nActiveNode, recordUndo) : 0;
}

// The node must be a valid slot, as it is not checked here. The result is the head's own binding,
// not a copy, or null outside a block.
CUnitField* CTableForm::GetSubStructureField(int node) const
{
    const int head = CTableFormStructures::FindSubStructureHead(*this, node);
    return head >= 0 ? Node(head).unit->GetBinding() : nullptr;
}

int CTableForm::DeleteAllSubStructures(int recordUndo)
{
    // Every marked cell, also of a block an edit cut from its head.
    std::vector<int> strays;
    ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit && n.unit->GetSubStructMark(nullptr))
            strays.push_back(i);
    });
    if (strays.empty())
        return 0;
    if (recordUndo)
        RecordUndo(kUndoDeleteAll);
    CTableFormStructures::ClearSubStructMarks(*this, strays);
    ShowActiveUnitProperties(1);
    return 1;
}

// Packs a block into one piece of memory: tag, kind, the head's x and y, rows, columns, the offset
// of the texts, then the texts. The memory comes from calloc and passes to the caller, who has to
// release it with free.
BYTE* CTableFormStructures::MakeSubStructureSnapshot(CTableForm& form, int head, int kind, int* length)
{
    *length = 0;
    const CUnit* unit = form.Node(head).unit;
    short rows = 0, columns = 0;
    if (!unit || !unit->GetSubStructExtent(&rows, &columns))
        return nullptr;
    const CStringArray& texts = unit->GetBinding()->Definition().strings;
    const bool withTexts = texts.GetSize() == kHeadTexts;
    int size = kSnapshotHead;
    if (withTexts)
        for (int i = 0; i < kHeadTexts; ++i)
            size += texts[i].GetLength() + 1;
    *length = size;
    BYTE* block = static_cast<BYTE*>(std::calloc(size_t(size), 1));
    if (!block) {
        CMsgBatch::AddStringId(kIdsOutOfMemory);
        return nullptr;
    }
    PutInt(block, kSnapshotTag);
    PutInt(block + 4, kind);
    PutInt(block + 8, form.Node(head).x);
    PutInt(block + 12, form.Node(head).y);
    PutShort(block + 16, rows);
    PutShort(block + 18, columns);
    // The offset is -1 when the head has no set of texts, so a reader can tell that from four
    // empty ones.
    PutInt(block + 20, withTexts ? kSnapshotHead : -1);
    if (withTexts) {
        BYTE* at = block + kSnapshotHead;
        for (int i = 0; i < kHeadTexts; ++i) {
            std::memcpy(at, texts[i].GetString(), size_t(texts[i].GetLength()));
            // The step over the ending zero writes nothing, because calloc has already cleared the
            // block.
            at += texts[i].GetLength() + 1;
        }
    }
    return block;
}

BYTE* CTableForm::GetSubStructureSnapshot(int node, int* length)
{
    *length = 0;
    const int head =
        node >= 0 && node < int(d->m_lattice.SlotCount()) ? CTableFormStructures::FindSubStructureHead(*this, node) : -1;
    if (head < 0)
        return nullptr;
    return CTableFormStructures::MakeSubStructureSnapshot(
        *this, head, Node(head).unit->GetBinding()->Definition().sourceKind, length);
}

// Writes a flag for each selected node, 1 followed by the binding or 0 alone, in the order of the
// selection. LoadSelectedBindings reads by position, so it needs the same number of nodes in the
// same order. The caller takes over the returned buffer.
BYTE* CTableForm::SaveSelectedBindings(int* length)
{
    *length = 0;
    if (d->m_selectedNodes.empty())
        return nullptr;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const int n : d->m_selectedNodes) {
            CUnitField* binding = Node(n).unit->GetBinding();
            ar << int(binding ? 1 : 0);
            if (binding)
                binding->Serialize(ar);
        }
        // The archive buffers its output, so it is closed before the length is read and the buffer
        // is detached.
        ar.Close();
    }
    *length = int(file.GetLength());
    return file.Detach();
}

void CTableForm::LoadSelectedBindings(const BYTE* block, int length)
{
    if (!block || length <= 0)
        return;
    try {
        // The file works directly on the caller's block. The const_cast serves the constructor's
        // parameter, as the archive is opened for loading.
        CMemFile file(const_cast<BYTE*>(block), UINT(length), 0);
        CArchive ar(&file, CArchive::load);
        for (const int n : d->m_selectedNodes) {
            CUnit* unit = Node(n).unit;
            int present = 0;
            ar >> present;
            if (!present) {
                // A stored 0 means that the cell had no binding, so one it has gained since is
                // removed.
                unit->SetBinding(nullptr);
                continue;
            }
            // The new binding's starting values are placeholders that the Serialize call below
            // reads over.
            if (!unit->GetBinding())
                unit->SetBinding(new CUnitField(1, 1));
            unit->GetBinding()->Serialize(ar);
        }
        ar.Close();
        // Lets go of the block before the file is destroyed, since the memory belongs to the
        // caller.
        file.Detach();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsOutOfMemory);
    } catch (CException* e) {
        // A lack of memory is reported and other exceptions end the load without a message. Units
        // that were already read keep their new bindings.
        if (dynamic_cast<CMemoryException*>(e))
            AfxMessageBox(kIdsOutOfMemory);
        e->Delete();
    }
}
