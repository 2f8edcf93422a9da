// What the form list asks of every form: reading a pasted copy, searching
// the units' texts, and the bindings and calculations it walks for the
// document. The plain table answers here; the other form classes override.
#include "grid/TableForm_p.h"

#include "calc/CellCalc.h"
#include "calc/ExceptionText.h"
#include "grid/TableFieldDefs.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/OleDataObject.h"
#include "units/OptionButtonUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The form's own serialization over the bytes; 0 after a message when they
// are damaged. A half-read form is the caller's to delete.
int ReadFormFrom(CTableForm* form, BYTE* bytes, UINT length)
{
    try {
        CMemFile file(bytes, length, 0);
        CArchive ar(&file, CArchive::load, 4096);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
        file.Detach();
        return 1;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(LoadStringById(235), MB_OK);
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (CException* e) {
        // Pasted bytes come from outside: a damaged block, or one holding an
        // OLE item, is a foreign file.
        const bool foreign = dynamic_cast<CArchiveException*>(e) || dynamic_cast<CNotSupportedException*>(e);
        e->Delete();
        AfxMessageBox(LoadStringById(foreign ? kIdsBadFileFormat : 154), MB_OK);
    }
    return 0;
}

struct FieldEntry {
    UINT key;
    int node;
    CUnit* unit;
};

// A unit defines a field when bound to a named field definition that is no
// secondary union member, or when empty and unbound.
bool FieldEntryKey(int index, const CUnit& unit, UINT* key)
{
    const CUnitField* binding = unit.GetBinding();
    if (!binding) {
        *key = UINT(index);
        return unit.IsEmpty();
    }
    if (!binding->IsDefinition() || binding->Definition().fieldName.IsEmpty() || binding->IsUnionMember())
        return false;
    *key = UINT(binding->Definition().fieldNumber);
    return true;
}

} // namespace

// An option button's values: the checked value of every member of the
// union it heads, else its own checked and unchecked values.
void CTableFormUnitEdits::CollectOptionValues(const CTableForm& form, int node, CStringArray* values)
{
    CUnit* unit = form.GetCellUnit(node);
    const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
    if (!unit || !unit->IsOptionButton())
        return;
    if (binding && binding->IsUnionHead()) {
        const CUIntArray* words = CTableFormStructures::FindUnionOfNode(form, node, nullptr);
        if (words && words->GetSize() > 2 && int(words->GetAt(0)) == node)
            for (int k = 0; k + 2 < words->GetSize(); ++k)
                if (auto* member = dynamic_cast<const COptionButtonUnit*>(form.GetCellUnit(int(words->GetAt(k)))))
                    values->Add(member->GetCheckedValue());
    } else if (auto* button = dynamic_cast<const COptionButtonUnit*>(unit)) {
        values->Add(button->GetCheckedValue());
        values->Add(button->GetUncheckedValue());
    }
}

int CTableForm::ReadFromDataObject(const COleDataObject* data, UINT format)
{
    std::vector<BYTE> bytes;
    if (!data || !data->IsDataAvailable(format) || !data->GetData(format, bytes) || bytes.empty())
        return 0;
    return ReadFormFrom(this, bytes.data(), UINT(bytes.size()));
}

int CTableForm::ReadFromBuffer(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    // The reading archive never writes into the memory file.
    return ReadFormFrom(this, const_cast<BYTE*>(bytes), UINT(length));
}

// The units in slot order, each searching its own lines: the first from its
// caret, the others whole; a find makes its unit active.
int CTableForm::FindTextInForm(const char* text, int forward, int continueFromActive)
{
    if (!text || !*text || d->m_lattice.Count() == 0)
        return 0;
    const int slots = int(d->m_lattice.SlotCount());
    int start = forward ? d->m_lattice.TopLeft() : d->m_lattice.BottomRight();
    if (continueFromActive && d->m_nActiveNode >= 0)
        start = d->m_nActiveNode;
    const int last = forward ? d->m_lattice.BottomRight() : d->m_lattice.TopLeft();
    const int step = forward ? 1 : -1;
    int fromCaret = 1;
    for (int i = start; i >= 0 && i < slots; i += step) {
        const CGridNode& n = Node(i);
        if (n.inUse != 1)
            continue;
        if (n.holdsUnit && n.unit && n.unit->FindText(d->m_pDC, text, forward, fromCaret)) {
            if (i != d->m_nActiveNode)
                SetActive(i, 0);
            if (d->m_pActiveUnit && d->m_pDC)
                d->m_pActiveUnit->UpdateCaret(d->m_pDC, 1);
            return 1;
        }
        fromCaret = 0;
        if (i == last)
            break;
    }
    return 0;
}

// The calculations that carry a CASE formula go, the form's own and those
// of other forms that read it; they are made again from the formulas.
int CTableForm::DeleteFormulaCalculations()
{
    CTableFormCalcs::DeleteCalculations(*this, [](const CCellCalc* calc) { return calc->HasCaseFormula() != 0; });
    return 1;
}

int CTableForm::GetFirstBindingSourceKind()
{
    int kind = -1;
    ForEachNode([&](int, CGridNode& n) {
        if (kind >= 0 || !n.holdsUnit || !n.unit || !n.unit->GetBinding())
            return;
        const CUnitField* b = n.unit->GetBinding();
        kind = b->IsDefinition() ? b->Definition().sourceKind : 9;
    });
    return kind < 0 ? 9 : kind;
}

void CTableForm::DeleteAllBindings()
{
    ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit && n.unit->GetBinding())
            n.unit->SetBinding(nullptr);
    });
}

std::vector<CString> CTableForm::ListFieldEntries(CArchive* archive, int* count, int* distinct)
{
    if (count)
        *count = 0;
    if (!archive || !count)
        return {};
    try {
        std::vector<FieldEntry> entries;
        ForEachNode([&](int index, CGridNode& n) {
            UINT key = 0;
            if (n.holdsUnit && n.unit && FieldEntryKey(index, *n.unit, &key))
                entries.push_back({key, index, n.unit});
        });
        if (entries.empty())
            return {};
        std::stable_sort(entries.begin(), entries.end(),
                         [](const FieldEntry& a, const FieldEntry& b) { return a.key < b.key; });
        const auto sameKey = [](const FieldEntry& a, const FieldEntry& b) { return a.key == b.key; };
        if (distinct && std::adjacent_find(entries.begin(), entries.end(), sameKey) != entries.end())
            *distinct = 0;
        std::vector<CString> names;
        for (const FieldEntry& e : entries) {
            const CUnitField* binding = e.unit->GetBinding();
            TableFieldRecord record = binding ? TableFieldRecordFromBinding(*binding) : DefaultTableFieldRecord(e.node);
            if (binding) {
                CStringArray values;
                CTableFormUnitEdits::CollectOptionValues(*this, e.node, &values);
                for (int i = 0; i < values.GetSize(); ++i)
                    record.optionTexts.push_back(values[i]);
            }
            record.Serialize(*archive);
            names.push_back(record.name);
        }
        *count = int(entries.size());
        return names;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(LoadStringById(235), MB_OK);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(LoadStringById(235), MB_OK);
    } catch (CException* e) {
        e->Delete();
    }
    return {};
}

// One entry per bound unit with a source (union heads for their union,
// sub-structure cells left to their sub-forms): source, value kind, mask,
// automatic user name, placeholder, read-only flag, list-editing flag, the
// input list and the option values.
int CTableForm::WriteViewFieldEntries(CArchive& ar, int* count)
{
    ForEachNode([&](int index, CGridNode& n) {
        CUnit* unit = n.holdsUnit ? n.unit : nullptr;
        const CUnitField* b = unit ? unit->GetBinding() : nullptr;
        if (!b || b->IsUnionMember() || unit->GetSubStructMark(nullptr))
            return;
        const CString source = b->GetSourceText();
        if (source.IsEmpty())
            return;
        ++*count;
        const FieldDefinition& d = b->Definition();
        ar << source << b->GetValueKind() << d.format << d.autoUser << d.placeholder << d.flag2 << d.flag1;
        ar << int(b->InputList().GetCount());
        for (POSITION p = b->InputList().GetHeadPosition(); p;)
            ar << b->InputList().GetNext(p);
        CStringArray options;
        CTableFormUnitEdits::CollectOptionValues(*this, index, &options);
        ar << int(options.GetSize());
        for (int i = 0; i < options.GetSize(); ++i)
            ar << options[i];
    });
    return 1;
}
