// Typing into a unit: bytes taken one at a time, double-byte characters put
// together, and the text put at the caret in insert or overwrite mode.
#include "units/Unit.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/UnitField.h"
#include "units/UnitUndo.h"

#include <cstring>

namespace {

// A deletion of the selection and the typing that replaces it.
constexpr int kGroupValue = 2;

} // namespace

int CUnit::AcceptsChar(UINT byte, int, int)
{
    if (m_pOleItem)
        return 0;
    if (!m_pBinding)
        return 1;
    switch (m_pBinding->GetContentType()) {
    case CUnitField::kNumber:
        return (byte >= '0' && byte <= '9') || byte == '.';
    case CUnitField::kPicture:
        return 0;
    default:
        return 1;
    }
}

int CUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (m_protection.content || IsReadOnlyByBinding() || (m_bSelecting && !m_bSelectionMade))
        return 0;
    int count = 0;
    if (s_pendingDbcs == 1 || IsDBCSLeadByte(BYTE(byte))) {
        if (!AcceptsChar(byte, 1, extra)) {
            MessageBeep(UINT(-1));
            return 0;
        }
        s_pendingBytes[s_pendingDbcs] = BYTE(byte);
        s_pendingDbcs ^= 1;
        if (s_pendingDbcs == 1)
            return 1; // the lead byte waits for its trail byte
        s_pendingBytes[2] = 0;
        count = 2;
    } else {
        if (byte < 0x20 || byte > 0x7E)
            return 0;
        if (!AcceptsChar(byte, 0, extra)) {
            MessageBeep(UINT(-1));
            return 0;
        }
        s_pendingBytes[0] = BYTE(byte);
        s_pendingBytes[1] = 0;
        count = 1;
    }
    m_nPendingAdvance = count;
    if (!InsertTextAtCaret(dc, reinterpret_cast<const char*>(s_pendingBytes), count)) {
        m_nPendingAdvance = 0;
        return 0;
    }
    FinishTyping(dc, count);
    return 1;
}

void CUnit::FinishTyping(CDC* dc, int count)
{
    ShowOwnerCaret(false);
    if (m_bWordWrap || !dc) {
        // The re-wrap places the caret from its offset; nothing is left to advance.
        m_nPendingAdvance = 0;
        m_nCaretInLine += count;
        SetCaretOffset(m_nCaretInLine);
        if (dc)
            RewrapAfterEdit(dc, TRUE);
    } else {
        m_nPendingAdvance = count;
        DrawLine(dc, 1, 0, 0); // drawing moves the caret by the pending advance
    }
    ShowOwnerCaret(true);
}

int CUnit::InsertTextAtCaret(CDC* dc, const char* bytes, int count)
{
    bool group = false;
    if (m_bSelecting) {
        if (!m_bSelectionMade)
            return 0;
        const int advance = m_nPendingAdvance;
        RecordUndo(kUnitUndoGroupBegin, &kGroupValue);
        Cut(dc, FALSE);
        m_nPendingAdvance = advance;
        group = true;
    }
    const UnitTypedBytes typed{bytes, count};
    LayoutLine* line = LineAt(m_posLine);
    CString& text = TextAt(m_posText);
    const int p = m_nCaretInLine;
    const int n = text.GetLength();
    if (!line->currentRun)
        SetCaretOffset(p);
    POSITION runPos = line->currentRun;
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetAt(runPos));

    if (p >= n || s_insertMode) {
        text.Insert(p, CString(bytes, count).GetString());
        if (!run->object) {
            run->charCount += count;
        } else if (run->charCount <= 0) {
            run->charCount += count;
            CalcLineHeight(line);
        } else {
            // Characters never join an object's run: they get a run of its format.
            RunFormat* added = CopyBlock(*run);
            added->object = nullptr;
            added->charCount = count;
            if (p >= n || m_nCaretInRun != 0)
                line->runs->InsertAfter(runPos, added);
            else
                line->runs->InsertBefore(runPos, added);
            CalcLineHeight(line);
        }
        RecordUndo(kUnitUndoTyping, nullptr, run, &typed);
    } else {
        UnitOverwrite saved;
        char* s = text.GetBuffer(n + 1);
        const bool overDbcs = IsDBCSLeadByte(BYTE(s[p])) && p + 1 < n;
        if (count == 1) {
            saved.bytes[0] = BYTE(s[p]);
            saved.count = 1;
            s[p] = bytes[0];
            if (overDbcs) {
                saved.bytes[1] = BYTE(s[p + 1]);
                saved.count = 2;
                s[p + 1] = ' ';
            }
            text.ReleaseBuffer(n);
        } else if (overDbcs) {
            std::memcpy(saved.bytes, s + p, 2);
            saved.count = 2;
            std::memcpy(s + p, bytes, 2);
            text.ReleaseBuffer(n);
        } else {
            text.ReleaseBuffer(n);
            if (m_nCaretInRun >= run->charCount) {
                POSITION next = runPos;
                line->runs->GetNext(next);
                if (next) {
                    runPos = line->currentRun = next;
                    run = static_cast<RunFormat*>(line->runs->GetAt(runPos));
                    m_nCaretInRun = 0;
                }
            }
            if (run->charCount - m_nCaretInRun < 2) {
                // The pair needs two bytes of this run: a space makes room.
                text.Insert(p, ' ');
                run->charCount += 1;
                saved.spaceInserted = 1;
                saved.bytes[0] = BYTE(text[p + 1]);
                saved.count = 1;
                text.SetAt(p, bytes[0]);
                text.SetAt(p + 1, bytes[1]);
            } else {
                const int len = text.GetLength();
                const bool nextLead = IsDBCSLeadByte(BYTE(text[p + 1])) && p + 2 < len;
                saved.count = nextLead ? 3 : 2;
                for (int i = 0; i < saved.count; ++i)
                    saved.bytes[i] = BYTE(text[p + i]);
                text.SetAt(p, bytes[0]);
                text.SetAt(p + 1, bytes[1]);
                if (nextLead)
                    text.SetAt(p + 2, ' '); // the orphaned trail byte
            }
        }
        RecordUndo(kUnitUndoTyping, &saved, run, &typed);
        run->object = nullptr;
    }
    // A record's cell must know it holds typed text, or the record is never saved.
    MarkContentModified();
    if (group)
        RecordUndo(kUnitUndoGroupEnd, &kGroupValue);
    return 1;
}
