// Construction, the text model's accessors and the unit's program-wide state.
#include "units/Unit_p.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/Wnd.h"
#include "units/ScreenScale.h"
#include "units/UnitField.h"
#include "units/UnitHostView.h"
#include "units/FillPicture.h"
#include "units/ZarnMetaFile.h"

#include <cstdlib>

// These belong to all units together, not to the unit being edited: the constructor sets the
// insert mode back to 1 and drops a waiting lead byte, so making any unit also ends a half-typed
// character in another.
int CUnit::s_insertMode = 1;
int CUnit::s_pendingDbcs = 0;
BYTE CUnit::s_pendingBytes[3] = {};
const LOGFONTA* CUnit::s_defaultFont = nullptr;

namespace {

constexpr UINT kIdsDefaultFace = 358; // "宋体"
constexpr float kDefaultPointSize = 9.0f;
constexpr int kNewLineSpacingPoints = 2;

LOGFONTA DefaultFaceFont()
{
    LOGFONTA lf;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    SetLogFontFaceName(lf, LoadStringById(kIdsDefaultFace));
    return lf;
}

} // namespace

// The lists must exist before MakeFirstLine appends to them, and m_rcText must be set because the
// line takes its x from it. From then on the unit has at least one line with one run, which
// SetText relies on.
CUnit::CUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment) : m_pOwner(owner)
{
    s_insertMode = 1;
    s_pendingDbcs = 0;
    m_fill.kind = 7;
    m_crBack = GetSysColor(COLOR_WINDOW);
    m_rcText = cell;
    m_rcOutlineBounds = cell;
    m_nTextLeft = m_nLineX = cell.left;
    m_nTextTop = m_nLineTop = cell.top;

    m_pTextList = new CStringList;
    m_pLineList = new myCPtrList;
    m_pObjects = new CPtrArray;
    MakeFirstLine(font, alignment);

    // Centres the line, matching the default m_nVertAlign of 1. With a cell top of 10, a height of
    // 30 and a text height of 16 the text starts at 10 + 14 / 2 = 17. Text as tall as the cell or
    // taller stays at the cell's top.
    const int h = GetTextHeight();
    if (h < m_rcText.Height())
        m_nTextTop = m_nLineTop = m_rcText.top + (m_rcText.Height() - h) / 2;
    m_nCaretX = m_nLineX;
    m_nCaretY = m_nLineTop;
    m_nCaretHeight = std::abs(GetFirstRunFont()->font.lfHeight);
}

// Appends one empty string and one line together, so both lists stay parallel, and makes them
// current. The line counts as a whole paragraph, hence its hard break.
void CUnit::MakeFirstLine(const LOGFONTA* font, BYTE alignment)
{
    RunFormat* run = NewRun(font);
    LayoutLine* line = NewBlock<LayoutLine>();
    line->runs = new myCPtrList;
    line->currentRun = line->runs->AddTail(run);
    line->spacingPoints = kNewLineSpacingPoints;
    line->spacingPixels = m_pOwner ? CScreenScale::PointsToPixelsY(float(kNewLineSpacingPoints), GetZoom())
                                   : kNewLineSpacingPoints;
    line->alignment = alignment;
    line->hardBreak = 1;
    line->lineX = line->textX = m_rcText.left;
    CalcLineHeight(line);
    m_posText = m_pTextList->AddTail(CString());
    m_posLine = m_pLineList->AddTail(line);
}

// The height of a given font is read as a size in points, whatever its sign: -12 and 12 both give
// 12.0. The pixel sizes are worked out from that at the end.
RunFormat* CUnit::NewRun(const LOGFONTA* font) const
{
    RunFormat* run = NewBlock<RunFormat>();
    run->backColor = COLORREF(-1);
    run->effectColor = 255;
    run->backFill.style = -1;
    run->textFill.style = -1;
    if (font) {
        run->font = *font;
        run->pointSize = float(std::abs(font->lfHeight));
    } else {
        // The face is loaded once, on the first call without a font, but s_defaultFont is tested
        // on every call, so a default set later still reaches new runs.
        static const LOGFONTA face = DefaultFaceFont(); // every new unit's first run asks for it
        run->font = s_defaultFont ? *s_defaultFont : face;
        run->pointSize = kDefaultPointSize;
    }
    // Sizes are kept in points; the device sizes always follow the zoom, so a
    // unit made without a view still gets pixel sizes (at 100 %).
    ConvertRunFontSize(run, 1);
    return run;
}

CUnit::~CUnit()
{
    FreeTextModel();
    CUnitBackgroundPainter background(*this);
    background.DropBackgroundPicture();
    background.DropBackgroundMetafile();
    delete[] m_pEmbeddedPicture;
    delete m_pBinding;
}

// Frees the runs and their list but not the line block itself; callers follow it with DeleteTail
// or DeleteAll on the line list. A second call on the same line does nothing.
void CUnit::FreeLine(LayoutLine* line)
{
    if (line->runs) {
        line->runs->DeleteAll();
        delete line->runs;
        line->runs = nullptr;
    }
}

void CUnit::FreeTextModel()
{
    if (m_pContent)
        return; // the lists belong to the content cell
    if (m_pLineList) {
        // The runs go first, because the lines that lead to them are gone after DeleteAll.
        for (POSITION p = m_pLineList->GetHeadPosition(); p;)
            FreeLine(static_cast<LayoutLine*>(m_pLineList->GetNext(p)));
        m_pLineList->DeleteAll();
        delete m_pLineList;
        m_pLineList = nullptr;
    }
    delete m_pTextList;
    m_pTextList = nullptr;
    FreeInlineObjects(); // the objects read with the text are the unit's
    m_posLine = m_posText = nullptr;
}

IUnitHostView* CUnit::HostView() const
{
    // Gives null both without an owner and for an owner that is no host view. GetZoom then answers
    // 1.0 and GetDocument null.
    return dynamic_cast<IUnitHostView*>(m_pOwner);
}

float CUnit::GetZoom() const
{
    const IUnitHostView* view = HostView();
    return view ? view->GetUnitZoom() : 1.0f;
}

IUnitHostDocument* CUnit::GetDocument() const
{
    const IUnitHostView* view = HostView();
    return view ? view->GetUnitDocument() : nullptr;
}

// ---- virtual operations with base behaviour ---------------------------------

int CUnit::CanEdit(int)
{
    if (m_protection.content || m_bReadOnly)
        return 0;
    // A selection that was begun but not completed blocks editing; a completed one does not.
    // CanType leaves the selection out of account.
    return !(m_bSelecting && !m_bSelectionMade);
}

int CUnit::CanType()
{
    return !(m_bReadOnly || m_protection.content);
}

int CUnit::IsPictureBound()
{
    return m_pBinding && m_pBinding->GetContentType() == CUnitField::kPicture;
}

// ---- text model accessors ---------------------------------------------------

LayoutLine* CUnit::LineAt(POSITION pos) const
{
    return static_cast<LayoutLine*>(m_pLineList->GetAt(pos));
}

// The reference is into the list itself, so a change through it must be matched in the character
// counts of the line's runs.
CString& CUnit::TextAt(POSITION pos) const
{
    return m_pTextList->GetAt(pos);
}

// Joins the layout lines with nothing between them, at wraps and paragraph ends alike: lines "ab"
// and "cd" give "abcd".
CString CUnit::GetText() const
{
    CString all;
    if (!m_pTextList)
        return all;
    for (POSITION p = m_pTextList->GetHeadPosition(); p;)
        all += m_pTextList->GetNext(p);
    return all;
}

// Answers the first layout line only; when that paragraph is wrapped, the rest of it is not
// included. The pointer is into the list and lasts no longer than that entry.
const CString* CUnit::GetFirstParagraph() const
{
    if (!m_pTextList || m_pTextList->IsEmpty())
        return nullptr;
    return &m_pTextList->GetHead();
}

// Also 0 for a unit that has no text list, so 0 does not prove that there is text.
int CUnit::IsEmpty() const
{
    return m_pTextList && m_pTextList->GetCount() == 1 && m_posText && TextAt(m_posText).IsEmpty();
}

POSITION CUnit::FindLine(int n) const
{
    return m_pLineList ? m_pLineList->FindIndex(n) : nullptr;
}

POSITION CUnit::FindLineText(int n) const
{
    return m_pTextList ? m_pTextList->FindIndex(n) : nullptr;
}

int CUnit::GetLineAlignment(int n) const
{
    POSITION p = FindLine(n);
    return p ? LineAt(p)->alignment : 1;
}

// Stores the code only; placing and drawing the line again is left to the caller.
BOOL CUnit::SetLineAlignment(int n, BYTE code)
{
    POSITION p = FindLine(n);
    if (!p)
        return FALSE;
    LineAt(p)->alignment = code;
    return TRUE;
}

int CUnit::GetLineSpacingAt(int n) const
{
    POSITION p = FindLine(n);
    return p ? LineAt(p)->spacingPoints : 0;
}

int CUnit::GetLineSpacing() const
{
    return m_posLine ? LineAt(m_posLine)->spacingPoints : 0;
}

RunFormat* CUnit::GetFirstRunFont() const
{
    if (!m_pLineList || m_pLineList->IsEmpty())
        return nullptr;
    const LayoutLine* line = static_cast<const LayoutLine*>(m_pLineList->GetHead());
    return line->runs->IsEmpty() ? nullptr : static_cast<RunFormat*>(line->runs->GetHead());
}

// Keeps the first layout line, not a whole wrapped paragraph. Line and text are removed in the
// same step to keep the lists parallel, and the current positions are set anew since they may have
// stood on a removed line.
BOOL CUnit::KeepFirstParagraph(CDC* dc)
{
    if (!m_pLineList || m_pLineList->GetCount() < 2)
        return FALSE;
    while (m_pLineList->GetCount() > 1) {
        FreeLine(static_cast<LayoutLine*>(m_pLineList->GetTail()));
        m_pLineList->DeleteTail();
        m_pTextList->RemoveTail();
    }
    m_posLine = m_pLineList->GetHeadPosition();
    m_posText = m_pTextList->GetHeadPosition();
    // The kept line may have ended in a wrap, but now it is the last one and must close its
    // paragraph.
    LineAt(m_posLine)->hardBreak = 1;
    PlaceTextTop();
    SetCaretOffset(0);
    if (dc)
        Redraw(dc, nullptr, 1);
    return TRUE;
}

POSITION CUnit::GetFirstLinePos() const
{
    return m_pLineList ? m_pLineList->GetHeadPosition() : nullptr;
}

POSITION CUnit::GetLastLinePos() const
{
    return m_pLineList ? m_pLineList->GetTailPosition() : nullptr;
}

const CString* CUnit::GetLastLineText() const
{
    if (!m_pTextList || m_pTextList->IsEmpty())
        return nullptr;
    return &m_pTextList->GetTail();
}

LayoutLine* CUnit::GetCurrentLine() const
{
    return m_posLine ? LineAt(m_posLine) : nullptr;
}

// Counts bytes, so a double-byte character adds 2; line and paragraph ends add nothing.
int CUnit::GetTextLength() const
{
    int n = 0;
    if (m_pTextList)
        for (POSITION p = m_pTextList->GetHeadPosition(); p;)
            n += m_pTextList->GetNext(p).GetLength();
    return n;
}

int CUnit::GetLineIndex(POSITION line) const
{
    // Without a line list the answer is 0, the same as for the first line.
    return m_pLineList ? m_pLineList->IndexOf(line) : 0;
}

// Counts the hard breaks before the line. For lines with the flags 0, 1, 1 the indexes are 0, 0,
// 1: a line's own break is added after the comparison, as that line still belongs to the paragraph
// it ends. A position not in the list gives -1.
int CUnit::GetParagraphIndex(POSITION line) const
{
    int breaks = 0;
    for (POSITION p = GetFirstLinePos(); p;) {
        POSITION at = p;
        const LayoutLine* l = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
        if (at == line)
            return breaks;
        breaks += l->hardBreak ? 1 : 0;
    }
    return -1;
}

BOOL CUnit::SetCurrentLine(int n)
{
    // Both positions are looked up before either is stored, so a bad index leaves the caret where
    // it was.
    POSITION line = FindLine(n);
    POSITION text = FindLineText(n);
    if (!line || !text)
        return FALSE;
    m_posLine = line;
    m_posText = text;
    m_nLineTop = m_nTextTop + GetHeightAboveLine(line);
    SetCaretOffset(0);
    m_nCaretY = m_nLineTop;
    return TRUE;
}

// Needs a text and both lists with their first line. That line and its first run are reused, so
// the new text takes their format and alignment. It becomes one line however long it is; no
// wrapping happens here.
int CUnit::SetText(const CString* text)
{
    ClearSelection(nullptr);
    // Only a one-line text can match; the same text wrapped over two lines is rebuilt and marked
    // as modified.
    if (m_pTextList->GetCount() == 1 && TextAt(m_pTextList->GetHeadPosition()) == *text) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetHead());
        if (line->alignment == kAlignLeftScroll)
            line->textX = line->lineX = m_rcText.left;
        return 0;
    }
    while (m_pLineList->GetCount() > 1) {
        FreeLine(static_cast<LayoutLine*>(m_pLineList->GetTail()));
        m_pLineList->DeleteTail();
    }
    m_pTextList->RemoveAll();
    LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetHead());
    // With a single run left, its count can be the whole length, which keeps the counts adding up
    // to the string. The current run is set again below because it may have been one of those
    // deleted.
    line->runs->DeleteAllButHead();
    line->hardBreak = 1;
    if (line->alignment == kAlignLeftScroll)
        line->textX = line->lineX = m_rcText.left;
    static_cast<RunFormat*>(line->runs->GetHead())->charCount = text->GetLength();
    line->currentRun = line->runs->GetHeadPosition();
    m_posLine = m_pLineList->GetHeadPosition();
    m_posText = m_pTextList->AddTail(*text);
    // The height must be renewed before GetTextHeight is asked, since the deleted runs may have
    // been taller.
    CalcLineHeight(line);
    m_nLineTop = m_nTextTop;
    SetCaretOffset(0);
    const int h = GetTextHeight();
    const int room = m_rcText.Height();
    // For a rectangle from 100 to 140 and a text height of 16, the alignments 0, 1 and 2 give the
    // tops 100, 112 and 124. Text that does not leave room keeps its former top.
    if (h < room) {
        if (m_nVertAlign == 0)
            m_nTextTop = m_rcText.top;
        else if (m_nVertAlign == 1)
            m_nTextTop = m_rcText.top + (room - h) / 2;
        else if (m_nVertAlign == 2)
            m_nTextTop = m_rcText.bottom - h;
    }
    m_nLineTop = m_nTextTop;
    m_nCaretY = m_nLineTop;
    MarkContentModified();
    return 1;
}

// ---- editing state that the form drives --------------------------------------

void CUnit::ClearSelection(CDC* dc)
{
    if (!m_bSelecting)
        return;
    bool shown = false;
    for (POSITION p = GetFirstLinePos(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        // Notes whether any line was marked before the mark is cleared, so that a selection that
        // marked no line causes no redraw. With a null DC the state is cleared without drawing.
        shown = shown || line->selected;
        line->selected = 0;
    }
    m_bSelecting = m_bSelectionMade = 0;
    if (shown && dc)
        Redraw(dc, nullptr, 1);
}

void CUnit::MoveCaretToSelectionEnd()
{
    if (!m_posSelEndLine || !m_posSelEndText)
        return;
    // Line and text move together, and the line's top follows them. They are set before the
    // offset, which counts within that line.
    m_posLine = m_posSelEndLine;
    m_posText = m_posSelEndText;
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    SetCaretOffset(m_nEndOffset);
}
