// Texts written into cells from outside the form: the running numbers of
// print-repeat cells and the titles of a generated title row.
#include "grid/PrintRepeatItem.h"
#include "grid/TableForm_p.h"

#include "platform/core/StringArray.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The leading number of the text as the C library reads it (0 when none).
long long LeadingNumber(const CString& text) { return std::strtoll(text.GetString(), nullptr, 10); }

} // namespace

// The text for one copy is the prefix, then start + step × copy padded with zeros. The width comes
// from the whole run, so the copies line up: with start "001", step 1 and count 12 the last number
// is 13, the width stays 3, and copy 4 reads "005".
CString PrintRepeatText(const PrintRepeatItem& item, int copy, int count)
{
    // An empty result means there is no number to write; StepPrintRepeatItem then leaves the
    // cell's text alone.
    if (item.step <= 0)
        return CString();
    const long long start = LeadingNumber(item.start);
    // The step is widened before multiplying, so a large step times the count does not overflow
    // int.
    const long long last = start + static_cast<long long>(item.step) * count;
    if (last == start)
        return CString();
    // The typed length counts too, so leading zeros in the start text survive although
    // LeadingNumber drops them.
    const size_t width = std::max({size_t(item.start.GetLength()), std::to_string(count).size(),
                                   std::to_string(last).size()});
    std::string number = std::to_string(start + static_cast<long long>(item.step) * copy);
    if (number.size() < width)
        number.insert(0, width - number.size(), '0');
    return item.prefix + CString(number.c_str());
}

// A 0 does not mean the cell holds text: out-of-range nodes, unused nodes and nodes without a unit
// give 0 as well.
int CTableForm::IsNodeUnitEmpty(int node) const
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return 0;
    const CGridNode& n = Node(node);
    return n.inUse == 1 && n.holdsUnit && n.unit && n.unit->IsEmpty();
}

void CTableForm::StepPrintRepeatItem(const PrintRepeatItem& item, int copy, int count)
{
    const CString text = PrintRepeatText(item, copy, count);
    if (!text.IsEmpty())
        CTableFormUnitEdits::SetNodeUnitText(*this, item.node, text);
}

void CTableForm::ClearPrintRepeatItem(const PrintRepeatItem& item)
{
    CTableFormUnitEdits::SetNodeUnitText(*this, item.node, CString());
}

void CTableFormUnitEdits::SetNodeUnitText(CTableForm& form, int node, const CString& text)
{
    if (node < 0 || node >= int(form.d->m_lattice.SlotCount()))
        return;
    CGridNode& n = form.Node(node);
    if (n.inUse == 1 && n.holdsUnit && n.unit)
        n.unit->SetText(&text);
}

// The texts go out in the visiting order of ForEachNode. Nodes without a unit use up no text,
// surplus texts are dropped, and cells left over once the texts run out keep what they had.
void CTableForm::SetCellTexts(const CStringArray& texts)
{
    int next = 0;
    ForEachNode([&](int, CGridNode& n) {
        if (next < texts.GetSize() && n.holdsUnit && n.unit)
            n.unit->SetText(&texts[next++]);
    });
}
