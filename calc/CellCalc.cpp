/*
 * Calculates an aggregate or a case formula over cells of one or more forms and writes the result
 * into a target cell. m_bMulti selects between two sets of state: one form with a list of cells,
 * or entries that each name a form and its cells, with a separate target. Setting the sources
 * registers the calculation with the forms, and the same sources are needed later to take the
 * registration back. Recalc gets the value from Compute or RecalcCase and hands it to the target
 * form, whose own dependents may then be recalculated in turn.
 */
#include "calc/CellCalc.h"

#include "calc/CalcForm.h"
#include "calc/MsgBatch.h"
#include "calc/NumberFormat.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberParse.h"

#include <algorithm>
#include <cstdlib>

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

bool IsCombinedKind(int kind) { return kind >= 48 && kind <= 63; }
bool IsRegularKind(int kind) { return kind >= 32 && kind <= 47; }

// Counts both ends and takes them in either order: 2 and 5 give 4, as do 5 and 2. The casts come
// first because an unsigned 2 - 5 would wrap.
int Span(UINT a, UINT b) { return std::abs(int(a) - int(b)) + 1; }

bool Between(int v, UINT a, UINT b)
{
    const int lo = std::min(int(a), int(b)), hi = std::max(int(a), int(b));
    return v >= lo && v <= hi;
}

// Marks a calculation as running for the length of one Recalc.
struct RecalcScope {
    // Refers to the calculation's own flag, which is thus cleared on every way out of Recalc, an
    // exception included.
    int& flag;
    explicit RecalcScope(int& f) : flag(f) { flag = 1; }
    ~RecalcScope() { flag = 0; }
};

void WriteNumbers(CArchive& ar, const CUIntArray& numbers)
{
    ar << int(numbers.GetSize());
    for (int i = 0; i < numbers.GetSize(); ++i)
        ar << numbers[i];
}

void ReadNumbers(CArchive& ar, CUIntArray& numbers)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The byte count is taken in 64 bits: a count of 2^30 makes 2^32 bytes, which would be 0 in 32
    // bits. The check comes before the array grows to a size read from the archive.
    ar.EnsureBytesLeft(ULONGLONG(count) * 4);
    numbers.SetSize(count);
    for (int i = 0; i < count; ++i)
        ar >> numbers[i];
}

// Two partial aggregates of the same kind as one.
double CombineParts(int kind, double a, double b)
{
    // An average is still a sum here, and Compute divides once at the end. Two cells summing to 6
    // and one cell of 9 give 15 / 3 = 5, while averaging the two averages would give 6.
    switch (kind) {
    case CALC_PRODUCT: return a * b;
    case CALC_MAXIMUM: return std::max(a, b);
    case CALC_MINIMUM: return std::min(a, b);
    default: return a + b; // sum, average, count
    }
}

} // namespace

CCellCalc::CCellCalc() = default;

CCellCalc::CCellCalc(ICalcForm* form, const CUIntArray& sources, int kind, int target) : m_pForm(form)
{
    SetSingleSources(sources, kind, target);
}

// Calls into the registered forms, so they must still be alive when the calculation is destroyed.
CCellCalc::~CCellCalc()
{
    // The units must not keep a reference to a calculation that is gone.
    if (!m_bMulti)
        UnregisterSingle();
    else if (m_bActive)
        Unregister();
}

// Replaces the sources and target of a single-form calculation; a target of -1 means the form's
// active cell. The list passed in must not be the one GetSourceCells returns, since that array is
// emptied before the new list is read.
BOOL CCellCalc::SetSingleSources(const CUIntArray& sources, int kind, int target)
{
    if (!m_pForm)
        return FALSE;
    if (target == -1)
        target = m_pForm->GetActiveCell();
    // Must run while m_sources and m_nTargetCell still hold the old cells, as it finds the
    // registrations through them.
    UnregisterSingle();
    m_sources.RemoveAll();
    m_nKind = kind;
    m_nTargetCell = target;
    m_pForm->SetCellCalculation(target, kind, this);
    for (int i = 0; i < sources.GetSize(); ++i) {
        // A target among its own sources would set itself off again. Sources 3, 5, 7 with target 5
        // leave 3 and 7; if nothing is left, the calculation is inactive.
        if (int(sources[i]) == target)
            continue;
        m_sources.Add(sources[i]);
        m_pForm->AddCellDependent(int(sources[i]), this);
    }
    m_bActive = m_sources.GetSize() > 0;
    return m_bActive;
}

// Leaves the source list and target as they were; the caller replaces them or is being destroyed.
void CCellCalc::UnregisterSingle()
{
    if (!m_pForm)
        return;
    for (int i = 0; i < m_sources.GetSize(); ++i)
        m_pForm->RemoveCellDependent(int(m_sources[i]), this);
    if (m_nTargetCell >= 0)
        m_pForm->SetCellCalculation(m_nTargetCell, 0, nullptr);
}

BOOL CCellCalc::SetMultiSources(EntryList entries, int kind, const Target& target,
                                std::unique_ptr<CCaseFormula> formula)
{
    // The old calculation is taken down before the new entries are checked, so a FALSE return does
    // not bring it back.
    if (m_bActive) {
        Unregister();
        m_entries.clear();
        m_pCase.reset();
    }
    m_bActive = 0;
    if (entries.empty())
        return FALSE;
    for (const auto& e : entries)
        if (!e || !e->form)
            return FALSE;
    m_entries = std::move(entries);
    m_nKind = kind;
    m_target = target;
    m_pCase = std::move(formula);
    if (m_pCase)
        m_pCase->SetOwner(m_target.form);
    // The entries, kind and target must be in place by now, because Register reads them.
    m_bMulti = 1;
    Register();
    m_bActive = 1;
    return TRUE;
}

// Cells outside blocks are registered one by one as dependents; for a block entry the form only
// learns of the calculation as a whole. Unregister mirrors this step for step, so a change to one
// needs the same change in the other.
void CCellCalc::Register()
{
    for (const auto& e : m_entries) {
        e->form->AddCalculation(this, 1);
        if (!e->block)
            for (int i = 0; i < e->numbers.GetSize(); ++i)
                e->form->AddCellDependent(int(e->numbers[i]), this);
    }
    // The target form keeps the calculation whatever its target, so that
    // every calculation has a list that holds it and hears of its end.
    if (m_target.form) {
        m_target.form->AddCalculation(this, 0);
        if (!m_target.inBlock)
            m_target.form->SetCellCalculation(m_target.cell, m_nKind, this);
    }
}

void CCellCalc::Unregister()
{
    for (const auto& e : m_entries) {
        e->form->RemoveCalculation(this, 1);
        if (!e->block)
            for (int i = 0; i < e->numbers.GetSize(); ++i)
                e->form->RemoveCellDependent(int(e->numbers[i]), this);
    }
    if (m_target.form) {
        m_target.form->RemoveCalculation(this, 0);
        if (!m_target.inBlock)
            m_target.form->SetCellCalculation(m_target.cell, 0, nullptr);
    }
}

// Adds one cell's text to the running value. An empty text leaves m_bAllEmpty set, which lets
// Recalc show a blank instead of 0.
void CCellCalc::FoldText(const CString& text, double& value, bool& first, bool& stop)
{
    if (text.IsEmpty()) {
        if (m_nKind == CALC_PRODUCT) { // an empty factor makes the product 0
            value = 0;
            stop = true;
        }
        return;
    }
    m_bAllEmpty = 0;
    const double x = TextToDouble(text);
    switch (m_nKind) {
    case CALC_PRODUCT: value *= x; break;
    // The first text is taken as it is, because value starts at 0: the maximum of -3 and -5 must
    // be -3, not 0.
    case CALC_MAXIMUM: value = first || x >= value ? x : value; break;
    case CALC_MINIMUM: value = first || x <= value ? x : value; break;
    case CALC_COUNT: value += 1; break;
    default: value += x; break; // sum, average
    }
    first = false;
}

// Single-form and multi-form calculations treat empty cells differently. For the texts "-2" and
// "", the single form has a count of 2 and a maximum of 0, while listed cells of a multi-form
// calculation have a count of 1 and a maximum of -2. A row of -1 reads block cells without naming
// a row.
double CCellCalc::Compute(int row)
{
    double value = m_nKind == CALC_PRODUCT ? 1 : 0;
    m_bAllEmpty = 1;
    if (!m_bMulti) {
        if (!m_pForm)
            return value;
        const int n = m_sources.GetSize();
        for (int i = 0; i < n; ++i) {
            COleVariant var;
            const CString text = m_pForm->GetCellText(int(m_sources[i]), &var);
            if (!text.IsEmpty())
                m_bAllEmpty = 0;
            const double x = TextToDouble(text); // an empty text counts as 0
            switch (m_nKind) {
            case CALC_PRODUCT: value *= x; break;
            case CALC_MAXIMUM: value = i == 0 || x > value ? x : value; break;
            case CALC_MINIMUM: value = i == 0 || x < value ? x : value; break;
            default: value += x; break;
            }
        }
        // The sum gathered by the default branch is discarded for a count: each source counts,
        // empty or not.
        if (m_nKind == CALC_COUNT)
            value = n;
        else if (m_nKind == CALC_AVERAGE && n > 0)
            value /= n;
        return value;
    }
    bool first = true;
    bool stop = false;
    int listedCells = 0; // the cells the forms' rectangle lists went over
    for (const auto& e : m_entries) {
        ICalcForm* form = e->form;
        // A rectangle list carries the list flag too: it must be told apart first.
        if (e->rectList) {
            std::vector<UINT> records(e->numbers.GetData(), e->numbers.GetData() + e->numbers.GetSize());
            int cells = 0;
            value = form->AggregateRectList(m_nKind, row, records, &m_bAllEmpty, &cells);
            listedCells += cells;
            first = false;
        } else if (!e->block || e->list) {
            for (int i = 0; i < e->numbers.GetSize() && !stop; ++i) {
                COleVariant var;
                const int cell = int(e->numbers[i]);
                const CString text = !e->block || row == -1 ? form->GetCellText(cell, &var)
                                                            : form->GetRowCellText(row, cell, &var);
                FoldText(text, value, first, stop);
            }
            if (stop)
                return 0;
        } else if (e->numbers.GetSize() >= 4) {
            const int rect[4] = {int(e->numbers[0]), int(e->numbers[1]), int(e->numbers[2]), int(e->numbers[3])};
            const double part = form->AggregateBlockRect(m_nKind, rect, &m_bAllEmpty);
            // The first part must not be combined with the starting 0, or a minimum of 4 would
            // come out as 0.
            value = first ? part : CombineParts(m_nKind, value, part);
            first = false;
        }
    }
    if (m_nKind == CALC_AVERAGE) {
        // A rectangle list's inner rows vary in number: its form says how
        // many cells it took.
        const int n = CountCellsBesideRectLists() + listedCells;
        if (n > 0)
            value /= n;
    }
    return value;
}

int CCellCalc::CountSourceCells() const
{
    int count = CountCellsBesideRectLists();
    // A rectangle list holds records of five numbers and counts one per record, so 10 numbers add
    // 2.
    for (const auto& e : m_entries)
        if (e->rectList)
            count += e->numbers.GetSize() / 5;
    return count;
}

int CCellCalc::CountCellsBesideRectLists() const
{
    int count = 0;
    for (const auto& e : m_entries) {
        if (e->rectList)
            continue;
        if (!e->block || e->list)
            count += e->numbers.GetSize();
        else if (e->numbers.GetSize() >= 4)
            count += Span(e->numbers[1], e->numbers[3]) * Span(e->numbers[0], e->numbers[2]);
    }
    return count;
}

// Returns non-zero when the target changed, and 0 also when nothing could be written.
int CCellCalc::Recalc(CDC* dc, int row, CContentBlock* block)
{
    // Writing the target recalculates its dependents, which can lead back here. The test stands
    // before the scope object, so the inner call's return does not clear the outer call's flag.
    if (m_bRecalculating) {
        // Reached again through its own chain: the texts could keep changing for ever.
        CMsgBatch::AddText(Gbk("计算设置出现循环引用，计算已停止。"), TRUE);
        return 0;
    }
    const RecalcScope running(m_bRecalculating);
    if (m_pCase)
        return RecalcCase(dc, row, block);
    const double value = Compute(row);
    if (!m_bMulti) {
        if (!m_pForm || m_nTargetCell < 0)
            return 0;
        // The single form shows a number even when all sources are empty.
        return m_pForm->SetCalculatedText(dc, m_nTargetCell, FormatFixed(value, m_pForm->GetCellDecimals(m_nTargetCell)));
    }
    ICalcForm* form = m_target.form;
    if (!form)
        return 0;
    if (m_target.inBlock)
        return WriteBlockText(dc, row, m_bAllEmpty ? CString() : FormatFixed(value, m_nDecimals));
    const CString text = m_bAllEmpty ? CString() : FormatFixed(value, form->GetCellDecimals(m_target.cell));
    // Asked once and kept, so that BeginUpdate and EndUpdate stay paired even if the write changes
    // the answer.
    const BOOL wrap = form->TouchesActiveCell(m_target.cell);
    if (wrap)
        form->BeginUpdate();
    const int changed = form->SetCalculatedText(dc, m_target.cell, text);
    if (wrap)
        form->EndUpdate();
    return changed;
}

// Evaluates the case formula instead of an aggregate, so neither Compute nor m_bAllEmpty plays a
// part. Forms of kinds 48 to 63 qualify at once, those of 32 to 47 only with a variable source.
int CCellCalc::RecalcCase(CDC* dc, int row, CContentBlock* block)
{
    ICalcForm* form = GetTargetForm();
    if (!form)
        return 0;
    const int kind = form->GetKind();
    if (!IsCombinedKind(kind) && !(IsRegularKind(kind) && form->HasVariableSource()))
        return 0;
    CFormulaValue value;
    m_pCase->Evaluate(&value, row, block);
    if (!m_bMulti || !m_target.inBlock)
        return 0; // a unit target is not written
    const int changed = form->WriteBlockCellValue(dc, row, m_target.cell, value, block);
    if (changed)
        form->OnBlockCellWritten(row);
    return changed;
}

int CCellCalc::WriteBlockText(CDC* dc, int row, const CString& text)
{
    const int changed = m_target.form->WriteBlockCellText(dc, row, m_target.cell, text);
    if (changed)
        m_target.form->OnBlockCellWritten(row);
    return changed;
}

// The first entry of the form decides; later entries of the same form are not looked at. Corners
// may be stored in either order.
BOOL CCellCalc::IsCellInSourceRect(ICalcForm* form, int column, int row, const CUIntArray& rowIndex) const
{
    for (const auto& e : m_entries) {
        if (e->form != form)
            continue;
        if (e->numbers.GetSize() < 4)
            return FALSE;
        // With a row index given, row is a position in it: for {4, 7}, row 1 becomes 7. An empty
        // index means row is used directly.
        if (!rowIndex.IsEmpty()) {
            if (row < 0 || row >= rowIndex.GetSize())
                return FALSE;
            row = int(rowIndex[row]);
        }
        return Between(column, e->numbers[0], e->numbers[2]) && Between(row, e->numbers[1], e->numbers[3]);
    }
    return FALSE;
}

BOOL CCellCalc::IsSourceCell(ICalcForm* form, int cell, const CUIntArray& cellIndex) const
{
    if (!cellIndex.IsEmpty()) {
        if (cell < 0 || cell >= cellIndex.GetSize())
            return FALSE;
        cell = int(cellIndex[cell]);
    }
    for (const auto& e : m_entries) {
        if (e->form != form || !e->list)
            continue;
        // In a rectangle list only the first number of each record of five is compared with the
        // cell.
        const int step = e->rectList ? 5 : 1;
        for (int i = 0; i < e->numbers.GetSize(); i += step)
            if (int(e->numbers[i]) == cell)
                return TRUE;
        return FALSE;
    }
    return FALSE;
}

// Works on the entries alone, and rectangle lists among them are left untouched.
void CCellCalc::TrimSourceCells(CDC* dc)
{
    for (const auto& e : m_entries) {
        if (!e->block) {
            for (int i = 0; i < e->numbers.GetSize(); ++i)
                e->form->KeepFirstParagraph(dc, int(e->numbers[i]));
        } else if (e->list && !e->rectList) {
            e->form->TrimBlockCells(std::vector<UINT>(e->numbers.GetData(), e->numbers.GetData() + e->numbers.GetSize()));
        } else if (!e->rectList && e->numbers.GetSize() >= 4) {
            const int rect[4] = {int(e->numbers[0]), int(e->numbers[1]), int(e->numbers[2]), int(e->numbers[3])};
            e->form->TrimBlockRect(dc, rect);
        }
    }
}

int CCellCalc::GetTargetFormId() const
{
    ICalcForm* form = GetTargetForm();
    return form ? form->GetFormId() : -1;
}

// The pointer leads to the calculation's own array, so it holds only until the sources are set
// again. A single-form calculation returns its list whatever form is asked for; a multi-form one
// gives null if the form has no entry outside blocks.
const CUIntArray* CCellCalc::GetSourceCells(ICalcForm* form) const
{
    if (!m_bMulti)
        return &m_sources;
    for (const auto& e : m_entries)
        if (e->form == form && !e->block)
            return &e->numbers;
    return nullptr;
}

// Renumbers the stored cells of one form, while block cells keep their numbers. Nothing is
// registered or unregistered here.
void CCellCalc::RemapCells(ICalcForm* form, const std::function<int(int)>& map)
{
    auto remap = [&map](CUIntArray& cells) {
        for (int i = 0; i < cells.GetSize(); ++i)
            cells[i] = UINT(map(int(cells[i])));
    };
    if (!m_bMulti) {
        if (m_pForm != form)
            return;
        m_nTargetCell = map(m_nTargetCell);
        remap(m_sources);
        return;
    }
    if (m_target.form == form && !m_target.inBlock)
        m_target.cell = map(m_target.cell);
    for (const auto& e : m_entries)
        if (e->form == form && !e->block)
            remap(e->numbers);
}

// The leading m_bMulti selects the layout, and both halves must handle the fields in the same
// order. Loading goes through SetSingleSources or SetMultiSources, so a loaded calculation is
// registered with its forms again.
void CCellCalc::Serialize(CArchive& ar, ICalcFormList* forms)
{
    if (ar.IsStoring()) {
        ar << m_bMulti << m_nKind;
        if (!m_bMulti) {
            ar << m_nTargetCell;
            WriteNumbers(ar, m_sources);
            return;
        }
        ar << int(m_entries.size());
        for (const auto& e : m_entries) {
            // Indexes are refreshed from the form pointers at each save, since a form's position
            // may have changed; without a form list the indexes already held are written.
            if (forms && e->form)
                e->formIndex = forms->IndexOfCalcForm(e->form);
            ar << e->formIndex << e->block << e->list;
            WriteNumbers(ar, e->numbers);
        }
        if (forms && m_target.form)
            m_target.formIndex = forms->IndexOfCalcForm(m_target.form);
        ar << int(0) << m_target.formIndex << m_target.inBlock << m_target.cell << m_target.reserved;
        // The flag, text and reference list are written even without a case formula, so the reader
        // needs no branch.
        ar << int(m_pCase ? 1 : 0);
        ar << (m_pCase ? m_pCase->GetFormula() : CString());
        CUIntArray refs;
        if (m_pCase)
            m_pCase->AppendCellRefs(refs);
        WriteNumbers(ar, refs);
        return;
    }

    // Everything is read into locals first, so an archive exception leaves the present sources and
    // registrations as they were.
    int multi = 0, kind = 0;
    ar >> multi >> kind;
    if (!multi) {
        int target = 0;
        CUIntArray sources;
        ar >> target;
        ReadNumbers(ar, sources);
        m_bMulti = 0;
        SetSingleSources(sources, kind, target);
        return;
    }
    // An index without a form ends the load, so no entry reaches SetMultiSources with a null form.
    auto formAt = [forms](int index) {
        ICalcForm* form = forms ? forms->GetCalcFormAt(index) : nullptr;
        if (!form)
            AfxThrowArchiveException(CArchiveException::badIndex);
        return form;
    };
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    EntryList entries;
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<Entry>();
        ar >> e->formIndex >> e->block >> e->list;
        ReadNumbers(ar, e->numbers);
        e->form = formAt(e->formIndex);
        entries.push_back(std::move(e));
    }
    Target target;
    int ignored = 0;
    ar >> ignored >> target.formIndex >> target.inBlock >> target.cell >> target.reserved;
    target.form = formAt(target.formIndex);
    int hasCase = 0;
    CString text;
    CUIntArray refs;
    ar >> hasCase >> text;
    ReadNumbers(ar, refs);
    SetMultiSources(std::move(entries), kind, target);
    if (hasCase) {
        auto formula = std::make_unique<CCaseFormula>(0);
        // The text must be compiled first: the references and the owner are handed to the compiled
        // formulas, and before this call there are none.
        formula->SetFormula(text);
        formula->AssignCellRefs(refs);
        formula->SetOwner(target.form);
        m_pCase = std::move(formula);
    }
}
