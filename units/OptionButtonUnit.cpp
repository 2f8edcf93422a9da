/*
 * Ties a two-state button to the text of its field. Changes run both ways: SetText and the loaders
 * derive m_bChecked from the text through SyncCheckWithText, while keys and clicks go through
 * SetCheck, which writes the matching value as text. DrawLine lends CUnit a temporary line holding
 * the caption, so the field's value itself is not what appears. The four strings travel in one
 * fixed order in Serialize, PackTexts and LoadStringsFromBuffer.
 */
#include "units/OptionButtonUnit.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/UnitField.h"

#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr UINT kMemFileGrowth = 1024;
constexpr UINT kArchiveBuffer = 4096;

// The DAO types an option button shows: boolean, byte, integer, long, text.
constexpr short kDaoBoolean = 1, kDaoLong = 4, kDaoText = 10;

} // namespace

int COptionButtonUnit::IsFieldTypeSupported(short daoType)
{
    // Accepts types 1 to 4 and 10; type 5, for example, is refused.
    return (daoType >= kDaoBoolean && daoType <= kDaoLong) || daoType == kDaoText;
}

int COptionButtonUnit::SetText(const CString* text)
{
    const int changed = CUnit::SetText(text);
    // Has to follow the base call, as the flag is worked out from the new text.
    SyncCheckWithText();
    return changed;
}

void COptionButtonUnit::SyncCheckWithText()
{
    // Any text other than the checked value counts as unchecked, even if it is not the unchecked
    // value either.
    m_bChecked = GetText() == m_texts.checkedValue ? 1 : 0;
}

int COptionButtonUnit::SetCheck(CDC* dc, int state)
{
    // Reduced to 0 or 1 so that the comparison works: a state of 5 on a checked button is no
    // change.
    state = state ? 1 : 0;
    if (state != m_bChecked) {
        const CString value = state ? m_texts.checkedValue : m_texts.uncheckedValue;
        // The base version is called so that the flag is not derived from the text here. If both
        // values were the same string, SyncCheckWithText would always answer checked and the
        // button could not be cleared.
        CUnit::SetText(&value);
        m_bChecked = state;
        if (dc)
            Redraw(dc, &m_rcText);
    }
    return m_bChecked;
}

int COptionButtonUnit::OnChar(UINT byte, CDC* dc, int)
{
    if (m_bReadOnly || byte != ' ')
        return 0;
    // A radio button of a group is checked by a click alone.
    if (m_pBinding && m_pBinding->IsOptionButtonUnion())
        return 0;
    SetCheck(dc, !m_bChecked);
    return 0;
}

void COptionButtonUnit::OnButtonDown(CDC* dc, UINT, POINT point)
{
    if (m_bReadOnly || !m_rcText.PtInRect(point))
        return;
    // A click on the checked button of a union does nothing, so the click cannot leave the group
    // without a choice.
    if (m_pBinding && m_pBinding->IsInUnion() && m_bChecked)
        return;
    SetCheck(dc, !m_bChecked);
}

// Swaps the unit's text model for a one-line model on the stack, lets CUnit draw it, then swaps
// back. It returns 0 only when there is no line to take the format from.
int COptionButtonUnit::DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip)
{
    if (!m_pLineList || m_pLineList->IsEmpty())
        return 0;
    // The caption takes the place of the text for the drawing: one line, one
    // run in the first run's format.
    const CString caption = m_bChecked ? m_texts.checkedCaption : m_texts.uncheckedCaption;
    const LayoutLine* first = static_cast<const LayoutLine*>(m_pLineList->GetHead());
    LayoutLine* line = CopyBlock(*first);
    // The copied block still points to the unit's own run list. Without a new list, adding the
    // caption's run would change the real line.
    line->runs = new myCPtrList;
    RunFormat* run = CopyBlock(*static_cast<const RunFormat*>(first->runs->GetHead()));
    run->charCount = caption.GetLength();
    // The copy must not refer to an object that belongs to the original run.
    run->object = nullptr;
    line->runs->AddTail(run);
    line->currentRun = line->runs->GetHeadPosition();
    CStringList texts;
    texts.AddTail(caption);
    myCPtrList lines;
    lines.AddTail(line);

    // All six members are saved because the base drawing works through them and the positions are
    // valid only in their own lists.
    CStringList* ownTexts = m_pTextList;
    myCPtrList* ownLines = m_pLineList;
    const POSITION ownLine = m_posLine, ownText = m_posText;
    const int ownCaret = m_nCaretInLine, ownTop = m_nLineTop;
    m_pTextList = &texts;
    m_pLineList = &lines;
    m_posLine = lines.GetHeadPosition();
    m_posText = texts.GetHeadPosition();
    m_nCaretInLine = 0;
    m_nLineTop = m_nTextTop;
    int drawn = 1;
    try {
        // The copied line carries the measurements of the original text, so it is measured again
        // for the caption.
        MeasureLine(dc, 0);
        CUnit::DrawLine(dc, unused, followSelection, skipEmpty, clip);
    } catch (...) {
        // Exceptions stop here so that the restoring below is always reached; otherwise the
        // members would keep pointing to lists that end with this function.
        drawn = 1;
    }
    m_pTextList = ownTexts;
    m_pLineList = ownLines;
    m_posLine = ownLine;
    m_posText = ownText;
    m_nCaretInLine = ownCaret;
    m_nLineTop = ownTop;
    FreeLine(line);
    lines.DeleteAll();
    return drawn;
}

int COptionButtonUnit::UpdateCaret(CDC*, int)
{
    // No caret is shown, but the toolbar still reflects the font of the first run.
    DestroyCaret();
    if (m_pLineList && !m_pLineList->IsEmpty()) {
        const LayoutLine* first = static_cast<const LayoutLine*>(m_pLineList->GetHead());
        const RunFormat* run = static_cast<const RunFormat*>(first->runs->GetHead());
        ShowFontNameInToolBar(run->font.lfFaceName);
        ShowFontSizeInToolBar(run);
        ShowFontWidthInToolBar(run);
    }
    return 1;
}

int COptionButtonUnit::Refresh(CDC* dc, const RECT*)
{
    if (dc)
        Redraw(dc, &m_rcText);
    return 1;
}

void COptionButtonUnit::Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool)
{
    CUnit::Serialize(ar, embed, pooled, pool);
    if (ar.IsStoring()) {
        ar << m_texts.checkedValue << m_texts.uncheckedValue << m_texts.checkedCaption << m_texts.uncheckedCaption;
        return;
    }
    OptionButtonTexts texts;
    // Read into a local first: if the archive throws part way, m_texts keeps its former strings.
    ar >> texts.checkedValue >> texts.uncheckedValue >> texts.checkedCaption >> texts.uncheckedCaption;
    m_texts = texts;
    SyncCheckWithText();
}

BYTE* COptionButtonUnit::PackTexts(int* length) const
{
    *length = 0;
    try {
        CMemFile file(kMemFileGrowth);
        {
            CArchive ar(&file, CArchive::store, kArchiveBuffer);
            ar << m_texts.checkedValue << m_texts.uncheckedValue << m_texts.checkedCaption << m_texts.uncheckedCaption;
            // Closing flushes the archive's buffer into the memory file; before that the length
            // could fall short.
            ar.Close();
        }
        *length = int(file.GetLength());
        // Detach hands the block to the caller, so the length is taken beforehand, while the file
        // still has it.
        return file.Detach();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsOutOfMemory);
    } catch (CException* e) {
        AfxMessageBox(dynamic_cast<CMemoryException*>(e) ? kIdsOutOfMemory : kIdsUnknownException);
        e->Delete();
    }
    return nullptr;
}

void COptionButtonUnit::LoadStringsFromBuffer(const BYTE* block, int length)
{
    if (!block || length <= 0)
        return;
    try {
        // The cast is needed for the constructor's signature; the block is only read. Growth 0
        // keeps the file to the caller's memory.
        CMemFile file(const_cast<BYTE*>(block), UINT(length), 0);
        CArchive ar(&file, CArchive::load);
        ar >> m_texts.checkedValue >> m_texts.uncheckedValue >> m_texts.checkedCaption >> m_texts.uncheckedCaption;
        ar.Close();
        file.Detach();
    } catch (CException* e) {
        AfxMessageBox(kIdsUnknownException);
        e->Delete();
    }
    // Also runs after a failure, since the checked value may already have been replaced.
    SyncCheckWithText();
}
