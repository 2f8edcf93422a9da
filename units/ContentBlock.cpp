// The content cell's text: its paragraphs and the lines and runs a unit shows
// them with, replaced, copied and emptied.
#include "units/ContentBlock.h"

#include "units/ContentBlockCells.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "units/LayoutLine.h"
#include "units/ObjectInRect.h"
#include "units/Unit.h"

#include <cstring>
#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr int kDefaultSpacing = 2;
constexpr BYTE kDefaultAlignment = 1;

void FreeLine(LayoutLine* line)
{
    if (line->runs) {
        line->runs->DeleteAll();
        delete line->runs;
        line->runs = nullptr;
    }
    ::operator delete(line);
}

// A deep copy of a line with its runs; the copies keep no inline object.
LayoutLine* CopyLine(const LayoutLine& from)
{
    LayoutLine* line = CopyBlock(from);
    line->runs = nullptr;
    line->currentRun = nullptr;
    try {
        line->runs = new myCPtrList;
        for (POSITION r = from.runs ? from.runs->GetHeadPosition() : nullptr; r;) {
            RunFormat* run = CopyBlock(*static_cast<const RunFormat*>(from.runs->GetNext(r)));
            run->object = nullptr;
            line->runs->AddTail(run);
        }
    } catch (...) {
        FreeLine(line);
        throw;
    }
    line->currentRun = line->runs->GetHeadPosition();
    return line;
}

// The failure messages of a copy; FALSE.
BOOL ReportCopyFailure(bool memory)
{
    AfxMessageBox(memory ? kIdsOutOfMemory : kIdsUnknownException, MB_OK);
    return FALSE;
}

} // namespace

const RunFormat& DefaultContentRunFormat()
{
    // The default run of a unit with no view: the default face at 9 points, zoom 1.0.
    static const RunFormat format = [] {
        CUnit probe(CRect(), nullptr, nullptr, 1);
        RunFormat run = *probe.GetFirstRunFont();
        run.font.lfWidth = 0;
        run.charCount = 0;
        run.object = nullptr;
        return run;
    }();
    return format;
}

CContentBlock::CContentBlock(int reload, const RunFormat* format) : m_bReload(reload)
{
    m_binary.ReadFrom(&m_contents, &m_data);
    ResetText(format);
}

CContentBlock::~CContentBlock()
{
    FreeTextModel();
    FreeObjects();
    DeleteNestedRows();
    // OLE items have no host here, so a cell never holds one to hand to its document.
    delete m_pRecordset;
}

void CContentBlock::FreeTextModel()
{
    while (!m_lines.IsEmpty())
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveHead()));
    m_texts.RemoveAll();
}

void CContentBlock::FreeObjects()
{
    for (int i = 0; i < m_objects.GetSize(); ++i)
        delete static_cast<CObjectInRect*>(m_objects[i]);
    m_objects.RemoveAll();
}

void CContentBlock::FreeData()
{
    m_binary.ClearDecoded();
    m_data.clear();
    m_pOleItem = nullptr;
}

void CContentBlock::ResetText(const RunFormat* format)
{
    FreeTextModel();
    FreeObjects();
    m_contents.clear();
    FreeData(); // drops the decoded picture too
    delete m_pRecordset;
    m_pRecordset = nullptr;
    m_counters = SavedRecordCounters();
    m_saved = SavedRowPosition();

    LayoutLine* line = NewBlock<LayoutLine>();
    line->runs = new myCPtrList;
    line->runs->AddTail(NewBlock<RunFormat>());
    StartEmptyLine(line, format);
    m_lines.AddTail(line);
    m_texts.AddTail(CString());
}

void CContentBlock::StartEmptyLine(LayoutLine* line, const RunFormat* format, int textHeight)
{
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetHead());
    *run = format ? *format : DefaultContentRunFormat();
    run->charCount = 0;
    run->object = nullptr;
    myCPtrList* runs = line->runs;
    std::memset(static_cast<void*>(line), 0, sizeof *line);
    line->runs = runs;
    line->currentRun = runs->GetHeadPosition();
    line->alignment = kDefaultAlignment;
    line->hardBreak = 1;
    line->spacingPixels = kDefaultSpacing;
    line->spacingPoints = kDefaultSpacing;
    if (textHeight < 0) {
        CUnit::CalcLineHeight(line);
        return;
    }
    line->textHeight = textHeight;
    line->totalHeight = textHeight + line->spacingPixels;
}

void CContentBlock::MeasureStart(CellStart& start)
{
    LayoutLine line{};
    myCPtrList runs;
    RunFormat run{};
    runs.AddTail(&run);
    line.runs = &runs;
    StartEmptyLine(&line, start.hasRun ? &start.run : nullptr);
    start.textHeight = line.textHeight;
    runs.RemoveAll();
}

void CContentBlock::Renew(const CellStart& start) { RenewWithText(start, std::string_view()); }

void CContentBlock::RenewWithText(const CellStart& start, std::string_view text)
{
    if (text.find('\n') != std::string_view::npos) {
        Renew(start);
        SetTextChars(text);
        return;
    }
    const RunFormat* format = start.hasRun ? &start.run : nullptr;
    if (RenewKeepingLine(text)) {
        // What SetOneRunText does on the empty line, which already starts
        // its paragraph at its one run.
        LayoutLine* line = static_cast<LayoutLine*>(m_lines.GetHead());
        StartEmptyLine(line, format, start.textHeight);
        if (!text.empty()) {
            static_cast<RunFormat*>(line->runs->GetHead())->charCount = int(text.size());
            m_bModified = 1;
        }
    } else {
        ResetText(format);
        if (!text.empty())
            SetTextChars(text);
    }
    if (!start.hasAttributes)
        return;
    // Renewed, the cell has no nested rows: the attributes are its own.
    m_crBack = start.attributes.backColour;
    m_nVertAlign = start.attributes.vertAlignment;
    static_cast<LayoutLine*>(m_lines.GetHead())->alignment = start.attributes.horzAlignment;
}

void CContentBlock::Renew(const RunFormat* format)
{
    if (RenewKeepingLine())
        StartEmptyLine(FirstLine(), format);
    else
        ResetText(format);
}

bool CContentBlock::RenewKeepingLine(std::string_view text)
{
    // Every page of records renews every cell it shows: what a loaded cell
    // never holds is looked at, and freed or emptied only when it is there.
    if (!m_nestedRows.IsEmpty())
        DeleteNestedRows();
    m_crBack = COLORREF(-1);
    m_nVertAlign = 1;
    m_bReload = 0;
    m_bModified = 0;
    if (!m_strDescription.IsEmpty())
        m_strDescription.Empty();
    m_binary.Clear(); // drops the decoded picture too
    if (m_lines.GetCount() != 1 || m_texts.GetCount() != 1)
        return false;
    const LayoutLine* line = static_cast<const LayoutLine*>(m_lines.GetHead());
    if (!line->runs || line->runs->GetCount() != 1)
        return false;
    // What ResetText does, on the line and run the cell has; the caller
    // starts the line afresh.
    if (!m_objects.IsEmpty())
        FreeObjects();
    if (!m_contents.empty())
        m_contents.clear();
    if (!m_data.empty())
        m_data.clear();
    m_pOleItem = nullptr;
    if (m_pRecordset) {
        delete m_pRecordset;
        m_pRecordset = nullptr;
    }
    m_counters = SavedRecordCounters();
    m_saved = SavedRowPosition();
    if (std::string& paragraph = m_texts.GetHead().str(); paragraph != text)
        paragraph.assign(text.data(), text.size());
    return true;
}

LayoutLine* CContentBlock::FirstLine() const
{
    return m_lines.IsEmpty() ? nullptr : static_cast<LayoutLine*>(m_lines.GetHead());
}

RunFormat* CContentBlock::FirstRun() const
{
    const LayoutLine* line = FirstLine();
    return line && line->runs && !line->runs->IsEmpty() ? static_cast<RunFormat*>(line->runs->GetHead()) : nullptr;
}

int CContentBlock::SetText(const CString& text)
{
    if (const int set = SetOneRunText(text.str()); set >= 0)
        return set;
    // The same text keeps what the cell holds besides it. A one-paragraph
    // cell (every cell a page of records loads) is compared without joining.
    if (m_texts.GetCount() == 1 ? text == m_texts.GetHead() : text == GetText())
        return 0;
    m_contents.clear();
    SetDataBuffer(nullptr, 0);
    if (m_lines.IsEmpty())
        ResetText();
    // The first line with its first run carries the format of every paragraph.
    while (m_lines.GetCount() > 1)
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveTail()));
    LayoutLine* first = FirstLine();
    while (first->runs->GetCount() > 1)
        first->runs->DeleteTail();
    first->currentRun = first->runs->GetHeadPosition();
    RunFormat* run = FirstRun();
    run->object = nullptr;
    FreeObjects(); // placed in the old text
    m_bModified = 1;
    // One paragraph (every cell a page of records loads) takes the one text
    // in place: no list entry freed and made again.
    if (m_texts.GetCount() == 1 && text.Find('\n') < 0) {
        m_texts.GetHead() = text;
        run->charCount = text.GetLength();
        first->hardBreak = 1;
        return 1;
    }
    m_texts.RemoveAll();

    int start = 0;
    for (bool firstPiece = true;; firstPiece = false) {
        const int end = text.Find('\n', start);
        const CString piece = start == 0 && end < 0 ? text : text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
        LayoutLine* line = first;
        if (!firstPiece) {
            line = CopyLine(*first);
            m_lines.AddTail(line);
        }
        static_cast<RunFormat*>(line->runs->GetHead())->charCount = piece.GetLength();
        line->hardBreak = 1;
        m_texts.AddTail(piece);
        if (end < 0)
            break;
        start = end + 1;
    }
    return 1;
}

int CContentBlock::SetTextChars(std::string_view text)
{
    if (const int set = SetOneRunText(text); set >= 0)
        return set;
    return SetText(CString(text));
}

int CContentBlock::SetOneRunText(std::string_view text)
{
    // A page of records sets every cell it shows: a cell of one line in one
    // run with nothing else in it takes a text of one paragraph in place, as
    // the steps of SetText would.
    if (m_texts.GetCount() != 1 || m_lines.GetCount() != 1 || !m_objects.IsEmpty() || !m_contents.empty() ||
        !m_data.empty() || m_pOleItem)
        return -1;
    LayoutLine* line = static_cast<LayoutLine*>(m_lines.GetHead());
    if (!line->runs || line->runs->GetCount() != 1 || text.find('\n') != std::string_view::npos)
        return -1;
    std::string& old = m_texts.GetHead().str();
    if (old == text)
        return 0;
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetHead());
    m_binary.ClearDecoded();
    line->currentRun = line->runs->GetHeadPosition();
    run->object = nullptr;
    m_bModified = 1;
    old.assign(text.data(), text.size());
    run->charCount = int(text.size());
    line->hardBreak = 1;
    return 1;
}

CString CContentBlock::GetText() const
{
    CString all;
    POSITION line = m_lines.GetHeadPosition();
    for (POSITION p = m_texts.GetHeadPosition(); p;) {
        all += m_texts.GetNext(p);
        const LayoutLine* record = line ? static_cast<const LayoutLine*>(m_lines.GetNext(line)) : nullptr;
        if (p && record && record->hardBreak)
            all += '\n';
    }
    return all;
}

CString CContentBlock::GetFirstParagraph() const
{
    // A unit that edited the cell may have wrapped the paragraph over several lines.
    CString paragraph;
    POSITION line = m_lines.GetHeadPosition();
    for (POSITION p = m_texts.GetHeadPosition(); p;) {
        paragraph += m_texts.GetNext(p);
        const LayoutLine* record = line ? static_cast<const LayoutLine*>(m_lines.GetNext(line)) : nullptr;
        if (!record || record->hardBreak)
            break;
    }
    return paragraph;
}

const char* CContentBlock::GetFirstParagraphChars() const
{
    return m_texts.IsEmpty() ? nullptr : m_texts.GetHead().GetString();
}

int CContentBlock::KeepFirstParagraph()
{
    if (m_texts.GetCount() <= 1 && m_lines.GetCount() <= 1)
        return 0;
    while (m_texts.GetCount() > 1)
        m_texts.RemoveTail();
    while (m_lines.GetCount() > 1)
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveTail()));
    if (LayoutLine* line = FirstLine())
        line->hardBreak = 1;
    return 1;
}

int CContentBlock::HasNoText() const
{
    for (POSITION p = m_texts.GetHeadPosition(); p;)
        if (!m_texts.GetNext(p).IsEmpty())
            return 0;
    return 1;
}

int CContentBlock::IsEmpty() const
{
    if (m_nestedRows.IsEmpty())
        return HasNoText() && m_strDescription.IsEmpty();
    for (POSITION p = m_nestedRows.GetHeadPosition(); p;)
        if (!static_cast<const CUnitArray*>(m_nestedRows.GetNext(p))->IsEmpty())
            return 0;
    return 1;
}

int CContentBlock::IsBlank() const
{
    return m_nestedRows.IsEmpty() && m_counters.rowCount == 0;
}

void CContentBlock::ClearText()
{
    if (m_nestedRows.IsEmpty() && !m_pRecordset) {
        FreeTextModel();
        return;
    }
    DeleteNestedRows();
}

void CContentBlock::FreeContents()
{
    m_binary.ClearDecoded();
    m_contents.clear();
    m_strDescription.Empty();
}

void CContentBlock::ClearContents()
{
    FreeContents();
    if (IsLeaf())
        SetText(CString());
    else
        DeleteNestedRows();
}

void CContentBlock::ClearCellTexts()
{
    ForEachCell([](CContentBlock& cell) { cell.SetText(CString()); });
}

void CContentBlock::SetContents(const BYTE* bytes, int length)
{
    m_binary.ClearDecoded();
    m_contents.assign(bytes, bytes + (bytes && length > 0 ? length : 0));
}

void CContentBlock::SetDataBuffer(const BYTE* bytes, int length)
{
    FreeData();
    if (bytes && length > 0)
        m_data.assign(bytes, bytes + length);
}

BOOL CContentBlock::CopyTextLists(const CStringList& texts, const myCPtrList& lines)
{
    try {
        std::vector<LayoutLine*> copies;
        try {
            for (POSITION p = lines.GetHeadPosition(); p;)
                copies.push_back(CopyLine(*static_cast<const LayoutLine*>(lines.GetNext(p))));
        } catch (...) {
            for (LayoutLine* line : copies)
                FreeLine(line);
            throw;
        }
        FreeTextModel();
        FreeObjects();
        for (LayoutLine* line : copies)
            m_lines.AddTail(line);
        for (POSITION p = texts.GetHeadPosition(); p;)
            m_texts.AddTail(texts.GetNext(p));
    } catch (const std::bad_alloc&) {
        return ReportCopyFailure(true);
    } catch (CMemoryException* e) {
        e->Delete();
        return ReportCopyFailure(true);
    } catch (CException* e) {
        e->Delete();
        return ReportCopyFailure(false);
    }
    return TRUE;
}

BOOL CContentBlock::CopyFrom(const CContentBlock& other)
{
    if (&other == this)
        return TRUE;
    if (!CopyTextLists(other.m_texts, other.m_lines))
        return FALSE;
    m_crBack = other.m_crBack;
    m_nVertAlign = other.m_nVertAlign;
    m_bReload = other.m_bReload;
    m_strDescription = other.m_strDescription;
    return TRUE;
}

BOOL CContentBlock::CopyTextFromUnit(const CUnit& unit)
{
    if (!unit.GetTextList() || !unit.GetLineList())
        return FALSE;
    return CopyTextLists(*unit.GetTextList(), *unit.GetLineList());
}

void CContentBlock::SetRecordset(CDaoRecordset* recordset)
{
    if (recordset != m_pRecordset)
        delete m_pRecordset;
    m_pRecordset = recordset;
}
