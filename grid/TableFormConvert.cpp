// The numbering of a form's units and the columns a combined form makes of
// them, each unit in the kind its binding asks for.
#include "grid/TableForm.h"
#include "grid/TableFormPrivate.h"
#include "grid/UnitColumnLists.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "units/CalcNumberUnit.h"
#include "units/CharUnit.h"
#include "units/DateTimeUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/ReadOnlyUnit.h"
#include "units/YesNoUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/OptionButtonUnit.h"
#include "units/FileUnit.h"
#include "units/FormattedTextUnit.h"
#include "units/OleObjectUnit.h"
#include "units/PictureUnit.h"
#include "units/UnitConvert.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
// Text length assumed for a unit without a binding; the conversion limit and the reported column
// length both use it, so they agree.
constexpr int kDefaultTextLength = 50;

bool IsNumberFieldKind(int kind)
{
    return (kind >= 1 && kind <= 5) || kind == 15;
}

// Each rectangle takes four entries, so the one for column k starts at index 4 × k. Negative
// coordinates wrap in UINT and must be cast back to a signed type when read.
void AppendRect(CUIntArray* list, const RECT& r)
{
    list->Add(UINT(r.left));
    list->Add(UINT(r.top));
    list->Add(UINT(r.right));
    list->Add(UINT(r.bottom));
}

// A unit on the same rectangle with the unit's format, owned by the node: an
// option button with the same texts for an option button, else a plain one.
CUnit* MakeCompanion(CUnit& unit)
{
    RECT rect;
    unit.GetRect(&rect);
    // The smart pointer frees the companion if copying the texts or the format throws; release
    // then hands it to the caller.
    std::unique_ptr<CUnit> companion;
    if (unit.IsOptionButton()) {
        auto button = std::make_unique<COptionButtonUnit>(rect, nullptr, nullptr, BYTE(1));
        button->SetValuesAndCaptions(static_cast<COptionButtonUnit&>(unit).GetTexts());
        companion = std::move(button);
    } else {
        companion = std::make_unique<CUnit>(rect, nullptr, nullptr, BYTE(1));
    }
    CUnitFormat format;
    unit.GetFormat(&format);
    companion->SetFormat(&format);
    return companion.release();
}

} // namespace

// Compares the first number of each pair, read as unsigned, so a negative number sorts after the
// positive ones. Comparing instead of subtracting matters because an unsigned difference would
// wrap.
int CompareNumberPairs(const void* a, const void* b)
{
    const UINT x = *static_cast<const UINT*>(a), y = *static_cast<const UINT*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Returns a new[] block the caller must free with delete[], or null with a count of 0. The count
// is in ints, not pairs: two units numbered 1 and 2 on nodes 7 and 4 give 1, 7, 2, 4 and a count
// of 4.
int* CTableForm::GetNumberedUnits(int* count, CUIntArray* subStructures)
{
    *count = 0;
    if (GetTitleRowFlag())
        return nullptr;
    std::vector<std::pair<int, int>> pairs;
    ForEachNode([&](int index, CGridNode& node) {
        const CUnit* unit = node.holdsUnit ? node.unit : nullptr;
        if (!unit)
            return;
        // The cells of sub-structures are columns of their own sub-forms.
        if (unit->GetSubStructMark(nullptr)) {
            // Only a cell that reports an extent is passed on as the head of its sub-structure;
            // the other marked cells are skipped. A caller that passes no list simply goes without
            // them.
            short rows, columns;
            if (subStructures && unit->GetSubStructExtent(&rows, &columns))
                subStructures->Add(UINT(index));
            return;
        }
        // A bound unit goes by its field's number and is left out when the field is not editable.
        // An unbound one goes by its node index, and counts only if it has text or is calculated.
        const CUnitField* binding = unit->GetBinding();
        if (binding && binding->IsEditable())
            pairs.emplace_back(binding->GetNumber(), index);
        else if (!binding && (!unit->IsEmpty() || unit->IsCalculated()))
            pairs.emplace_back(index, index);
    });
    if (pairs.empty())
        return nullptr;
    // Columns follow the numbers, not the node order. Units with equal numbers may come out in
    // either order, as std::sort keeps none.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return CompareNumberPairs(&a.first, &b.first) < 0; });
    int* block = new int[pairs.size() * 2];
    for (size_t i = 0; i < pairs.size(); ++i) {
        block[2 * i] = pairs[i].first;
        block[2 * i + 1] = pairs[i].second;
    }
    *count = int(pairs.size() * 2);
    return block;
}

// Replaces the node's unit by the kind its field asks for and returns whatever unit the node holds
// afterwards. The tests run from special to general and the first match decides, so their order
// matters. Option buttons and nodes without a unit come back unchanged.
CUnit* CTableForm::ConvertUnitToBoundKind(int n)
{
    CGridNode& node = Node(n);
    CUnit* const old = node.unit;
    if (!old || old->IsOptionButton())
        return old;
    const CUnitField* b = old->GetBinding();
    const CString S = b ? b->GetInputMask() : CString();
    const int vk = b ? b->GetValueKind() : 0;
    const int length = b ? b->GetTextLength() : kDefaultTextLength;
    // Applies a conversion to the unit and, when asked, to its companion.
    const auto convert = [&](auto&& to, bool companionToo) {
        // A null result leaves the pointer as it was, so a failed conversion keeps the present
        // unit. The companion is converted separately and may succeed or fail on its own.
        CUnit* slot = node.unit;
        if (CUnit* made = to(slot))
            node.unit = made;
        if (companionToo && node.companionUnit) {
            CUnit* companionSlot = node.companionUnit;
            if (CUnit* made = to(companionSlot))
                node.companionUnit = made;
        }
    };
    const auto toBase = [](CUnit* u) { return ConvertToBaseUnit(&u); };
    const auto toDate = [&](CUnit* u) -> CUnit* { return ConvertToDateTimeUnit(u, S); };
    const auto toNumber = [&](int type) {
        // The type is captured by value because the returned lambda outlives this call; the mask
        // can go by reference since it lives until the method ends.
        return [&S, type](CUnit* u) -> CUnit* { return ConvertToNumberUnit(&u, S, type); };
    };
    const auto toLimited = [](int limit) {
        return [limit](CUnit* u) -> CUnit* { return ConvertToMaxLengthTextUnit(&u, limit); };
    };

    if (!b) {
        convert(toLimited(length), false);
    } else if (!b->HasOwnValue()) {
        // A field without a value of its own imposes no kind; only a vertical unit is turned back
        // into the base one.
        if (old->IsVertical())
            convert(toBase, false);
    } else if (b->IsConditionalEventField()) {
        convert([](CUnit* u) -> CUnit* { return ConvertToReadOnlyUnit(&u); }, false);
    } else if (b->IsInUnion()) {
        if (vk == 0)
            convert([](CUnit* u) -> CUnit* { return ConvertToCharUnit(&u); }, false);
        else
            convert([&](CUnit* u) -> CUnit* { return ConvertToDigitUnit(&u, b->Definition().unionWord, b->HasFormula()); },
                    false);
    } else if (b->HasFormula()) {
        // Formula fields are caught before the plain type tests below. A date formula thus becomes
        // a read-only date unit here, where the later date branch would leave it open to typing.
        if (b->IsDateField()) {
            convert(toDate, true);
            node.unit->SetReadOnly(1);
        } else if (b->IsTextField()) {
            // The limit is -1 rather than the field's text length, which is used for plain text
            // fields further down.
            convert(toLimited(-1), false);
            node.unit->SetReadOnly(1);
        } else {
            // Unit and companion get different kinds here, the calculated one for the unit and a
            // plain double for the companion, so the shared helper cannot convert both.
            convert([&S](CUnit* u) -> CUnit* { return ConvertToCalcNumberUnit(&u, S); }, false);
            if (node.companionUnit) {
                CUnit* companion = node.companionUnit;
                if (CUnit* made = ConvertToNumberUnit(&companion, S, CNumberUnit::kDouble))
                    node.companionUnit = made;
            }
        }
    } else if (b->IsDateField()) {
        convert(toDate, true);
    } else if (b->IsBooleanField()) {
        convert([&S](CUnit* u) -> CUnit* { return ConvertToYesNoUnit(&u, S); }, false);
    } else if (b->IsRealField() || IsNumberFieldKind(vk)) {
        // Either test is enough: a field that calls itself real, or one whose value kind is in the
        // number range.
        convert(toNumber(vk), true);
    } else if (b->IsTextField() && !S.IsEmpty()) {
        // The masked branch must precede the plain text one, which would otherwise take the field
        // and ignore its mask. The placeholder is cut to its low byte.
        const int placeholder = BYTE(b->Definition().placeholder);
        convert([&](CUnit* u) -> CUnit* {
            CMaskedTextUnit* masked = ConvertToMaskedTextUnit(&u, S);
            if (masked)
                masked->SetPlaceholder(placeholder);
            return masked;
        }, false);
    } else if (b->IsTextField()) {
        convert(toLimited(length), false);
    } else if (b->IsCurrencyField()) {
        // a failed conversion leaves the old unit in place
        convert([&](CUnit* u) -> CUnit* { return ConvertToMoneyUnit(&u, S); }, false);
    } else if (b->IsMetafileField() || b->IsPictureField()) {
        const int type = b->IsMetafileField() ? CPictureUnit::kMetafileField : CPictureUnit::kPictureField;
        convert([type](CUnit* u) -> CUnit* { return ConvertToPictureUnit(&u, type); }, true);
    } else if (b->IsOleField()) {
        convert([](CUnit* u) -> CUnit* { return ConvertToOleObjectUnit(&u); }, true);
    } else if (b->IsFileField()) {
        convert([&S](CUnit* u) -> CUnit* { return ConvertToFileUnit(&u, S); }, false);
    } else if (b->IsFormattedTextField()) {
        convert([](CUnit* u) -> CUnit* { return ConvertToFormattedTextUnit(&u); }, false);
    } else if (old->IsVertical()) {
        convert(toBase, false);
    }
    // The active pointer has to follow the replacement, or later edits would go to the former
    // unit. The old pointer is only compared here, not followed.
    if (d->m_pActiveUnit == old)
        d->m_pActiveUnit = node.unit;
    return node.unit;
}

// Fills the wanted lists with one column per numbered unit, then lets the sub-structures add
// theirs. The result is 0 when there was nothing to collect, 1 when only units were, and otherwise
// that of CollectSubStructureColumns.
int CTableForm::CollectUnitColumns(int firstColumn, const UnitColumnLists& lists, int mode)
{
    (void)firstColumn;
    int count = 0;
    CUIntArray heads;
    std::unique_ptr<int[]> pairs(GetNumberedUnits(&count, &heads));
    // Sub-structures are collected only if both of their lists are given and at least one head was
    // found. They are still collected when the form has no numbered units of its own.
    const bool blocksWanted = lists.subStructForms && lists.subStructOrigins && heads.GetSize() > 0;
    if (!pairs)
        return blocksWanted ? CollectSubStructureColumns(heads, lists.subStructForms, lists.subStructOrigins, mode,
                                                         nullptr, nullptr)
                            : 0;
    const int columns = count / 2;
    if (lists.positions) {
        // Positions continue from what the list already holds: with three entries present, two new
        // columns get 3 and 4.
        const int base = int(lists.positions->GetSize());
        for (int k = 0; k < columns; ++k)
            lists.positions->Add(UINT(base + k));
    }
    try {
        // The second number of a pair is the node. Only the low 16 bits of the mode go to the
        // units, while the sub-structures receive it whole.
        for (int k = 0; k < columns; ++k)
            CollectUnitColumn(pairs[size_t(2 * k + 1)], lists, mode & 0xFFFF);
    } catch (const std::bad_alloc&) {
        // The message is shown and the exception goes on to the caller. Entries already added stay
        // in the lists, so the caller has to deal with partly filled ones.
        AfxMessageBox(kIdsOutOfMemory);
        throw;
    } catch (CException* e) {
        AfxMessageBox(dynamic_cast<CMemoryException*>(e) ? kIdsOutOfMemory : kIdsUnknownException);
        throw;
    }
    if (blocksWanted)
        return CollectSubStructureColumns(heads, lists.subStructForms, lists.subStructOrigins, mode, nullptr, nullptr);
    return 1;
}

// Null lists are skipped, and each given list gains one entry per call, or four for a rectangle,
// so that index k means the same unit throughout. Keep this when adding a list: an entry left out
// for one unit would shift the later ones.
void CTableForm::CollectUnitColumn(int n, const UnitColumnLists& lists, int mode)
{
    CGridNode& node = Node(n);
    CUnit* unit = node.unit;
    if (lists.cellRects) {
        RECT cell = {};
        int corners[4];
        GetCellRectFromTopLeft(n, &cell, corners);
        AppendRect(lists.cellRects, cell);
    }
    if (lists.units)
        lists.units->Add(unit);
    // The companion is made anew on each collection, even if no list asks for it. The node owns
    // it, so pointers gathered in an earlier collection are no longer valid after this.
    delete node.companionUnit;
    node.companionUnit = MakeCompanion(*unit);
    if (lists.companions)
        lists.companions->Add(node.companionUnit);
    if (lists.nodes)
        lists.nodes->Add(UINT(n));
    if (lists.unitRects) {
        RECT rect;
        unit->GetRect(&rect);
        AppendRect(lists.unitRects, rect);
    }
    if (lists.fonts) {
        // The escapement is cleared on a copy, so the unit's own font keeps its angle. The list
        // receives the copy.
        RunFormat* font = CopyBlock(*unit->GetFirstRunFont());
        font->font.lfEscapement = 0;
        lists.fonts->Add(font);
    }
    if (lists.formats) {
        auto* format = new CUnitFormat;
        unit->GetFormat(format);
        lists.formats->Add(format);
    }
    // Taken before the conversion below and still used after it, so converting a unit must leave
    // its field object alive.
    const CUnitField* binding = unit->GetBinding();
    CString source;
    if (binding)
        source = binding->GetSourceText();
    else
        source.Format("%d", n);
    if (lists.sources)
        lists.sources->AddTail(source);
    if (lists.formatTexts)
        lists.formatTexts->Add(binding ? binding->GetInputMask() : CString());
    if (lists.placeholders)
        lists.placeholders->Add(binding && binding->IsDefinition() ? binding->Definition().placeholder : WORD(0));
    if (lists.lengths)
        lists.lengths->Add(UINT(binding ? binding->GetTextLength() : kDefaultTextLength));
    if (lists.optionValues)
        lists.optionValues->Add(unit->IsOptionButton() ? static_cast<COptionButtonUnit*>(unit)->GetCheckedValue()
                                                       : CString());

    // Units are converted only when value kinds are asked for. Conversion may replace both unit
    // and companion, so the entries just added, the last in their lists, are overwritten with the
    // present pointers.
    if (lists.valueKinds) {
        lists.valueKinds->Add(UINT(binding ? binding->GetValueKind() : 0));
        unit = ConvertUnitToBoundKind(n);
        if (lists.units)
            lists.units->SetAt(lists.units->GetSize() - 1, unit);
        if (lists.companions)
            lists.companions->SetAt(lists.companions->GetSize() - 1, node.companionUnit);
    }
    if (binding && binding->IsScalarField())
        unit->SetWordWrap(0);
    if (binding && binding->IsChartColumn())
        unit->SetConverterFlag(1);

    int editable;
    // In modes 1 to 3 a column is editable only with a binding that has a value source; in other
    // modes an unbound unit is editable too. Mode 1 also makes the unit read-only by the field's
    // first flag, mode 3 by its second or for lack of a binding, and mode 2 leaves the unit as it
    // is.
    if (mode >= 1 && mode <= 3) {
        editable = !source.IsEmpty() && binding && binding->HasValueSource();
        if (mode == 1 && !source.IsEmpty() && binding && binding->IsReadOnlyFlagSet())
            unit->SetReadOnly(1);
        if (mode == 3 && (!binding || binding->IsSecondReadOnlyFlagSet()))
            unit->SetReadOnly(1);
    } else {
        editable = !binding || binding->HasValueSource();
    }
    if (lists.editable)
        lists.editable->Add(UINT(editable));
}

// An unbound unit adds width 0 and an empty source, so both arrays stay in step with the numbered
// units. With no such units the result is 0 and nothing is added.
int CTableForm::GetNumberedUnitWidths(CUIntArray* widths, CStringArray* sources)
{
    int count = 0;
    std::unique_ptr<int[]> pairs(GetNumberedUnits(&count));
    if (!pairs)
        return 0;
    for (int k = 0; k < count / 2; ++k) {
        const CUnitField* binding = Node(pairs[size_t(2 * k + 1)]).unit->GetBinding();
        widths->Add(UINT(binding ? binding->GetColumnWidth() : 0));
        sources->Add(binding ? binding->GetSourceText() : CString());
    }
    return 1;
}

// The k-th width belongs to the k-th numbered unit, the order GetNumberedUnitWidths delivers. An
// unbound unit uses up its entry without effect, and a shorter array leaves the remaining widths
// unchanged.
int CTableForm::SetNumberedUnitWidths(const CUIntArray* widths, int)
{
    int count = 0;
    std::unique_ptr<int[]> pairs(GetNumberedUnits(&count));
    if (!pairs)
        return 0;
    for (int k = 0; k < count / 2 && k < widths->GetSize(); ++k)
        if (CUnitField* binding = Node(pairs[size_t(2 * k + 1)]).unit->GetBinding())
            binding->SetColumnWidth(int((*widths)[k]));
    return 1;
}
