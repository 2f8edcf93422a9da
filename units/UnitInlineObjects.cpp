// Pictures placed between the characters of a unit's text: each stands in
// the line text as one "p" carried by a run of its own.
#include "units/Unit.h"

#include "calc/MsgBatch.h"
#include "units/ObjectInRectForPic.h"
#include "units/UndoWords.h"
#include "units/UnitUndo.h"

#include <memory>

namespace {

constexpr char kObjectChar = 'p';
constexpr UINT kIdsPictureTooHigh = 580;
constexpr UINT kIdsPictureTooWide = 581;
// The text rectangle less this is the largest picture a unit takes.
constexpr int kPictureInset = 2;

} // namespace

// Without a dc the selection is left alone. When the picture cannot be loaded against the text
// rectangle it is freed here and 0 returned; otherwise InsertInlineObject takes it over.
int CUnit::InsertObjectFromData(CDC* dc, COleDataObject* data)
{
    if (dc)
        ClearSelection(dc);
    auto object = std::make_unique<CObjectInRectForPic>();
    if (!object->LoadFromDataObject(data, &m_rcText))
        return 0;
    return InsertInlineObject(dc, object.release());
}

int CUnit::InsertPictureFile(CDC* dc, const char* path)
{
    if (dc)
        ClearSelection(dc);
    auto object = std::make_unique<CObjectInRectForPic>();
    if (!object->LoadFromFile(path, &m_rcText))
        return 0;
    return InsertInlineObject(dc, object.release());
}

// The object is kept in m_pObjects and the run only points to it. Text and runs must change
// together, because the run counts add up to the text's length.
int CUnit::InsertInlineObject(CDC* dc, CObjectInRectForPic* object)
{
    if (!m_pObjects)
        m_pObjects = new CPtrArray;
    m_pObjects->Add(object);
    ShowOwnerCaret(false);

    LayoutLine* line = LineAt(m_posLine);
    CString& text = TextAt(m_posText);
    const int p = m_nCaretInLine;
    // Refreshes currentRun and m_nCaretInRun, from which the cases below choose the new run's
    // place.
    SetCaretOffset(p);
    POSITION current = line->currentRun;
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetAt(current));
    RunFormat* objectRun = CopyBlock(*run);
    objectRun->charCount = 1;
    objectRun->object = object;

    POSITION placed;
    if (p >= text.GetLength()) {
        placed = line->runs->InsertAfter(current, objectRun);
    } else if (m_nCaretInRun == 0) {
        // LocateRunInLine gives an offset between two runs to the later one, so no run needs
        // splitting here.
        placed = line->runs->InsertBefore(current, objectRun);
    } else {
        // The caret is inside a run: 10 characters with the caret at 4 become 4, the picture's 1
        // and a tail of 6 in the same format.
        const int rest = run->charCount - m_nCaretInRun;
        run->charCount = m_nCaretInRun;
        placed = line->runs->InsertAfter(current, objectRun);
        if (rest > 0) {
            RunFormat* tail = CopyBlock(*run);
            tail->charCount = rest;
            tail->object = nullptr;
            line->runs->InsertAfter(placed, tail);
        }
    }
    text.Insert(p, kObjectChar);
    line->currentRun = placed;
    m_nCaretInRun = 0;

    // Undone like a typed character.
    const char typedChar[2] = {kObjectChar, 0};
    const UnitTypedBytes typed{typedChar, 1};
    RecordUndo(kUnitUndoTyping, nullptr, objectRun, &typed);
    CalcLineHeight(line);
    FinishTyping(dc, 1);
    return 1;
}

// The object at the caret is the one just right of it, so the line's end has none. An object of
// another class gives null too.
CObjectInRectForPic* CUnit::GetInlineObjectAtCaret()
{
    LayoutLine* line = LineAt(m_posLine);
    if (!line || m_nCaretInLine >= TextAt(m_posText).GetLength())
        return nullptr;
    RunLocation at;
    if (!LocateRunInLine(line, m_nCaretInLine, &at) || !at.run || at.run->charCount <= 0 || !at.run->object)
        return nullptr;
    return dynamic_cast<CObjectInRectForPic*>(at.run->object);
}

int CUnit::ResizeInlineObject(CDC* dc, const SIZE* size)
{
    CObjectInRectForPic* object = size ? GetInlineObjectAtCaret() : nullptr;
    if (!object)
        return 0;
    // A rectangle 100 high takes a picture up to 98 high. The height is tested first, so a picture
    // too large both ways gets one message.
    if (size->cy > m_rcText.Height() - kPictureInset) {
        CMsgBatch::AddStringId(kIdsPictureTooHigh);
        return 0;
    }
    if (size->cx > m_rcText.Width() - kPictureInset) {
        CMsgBatch::AddStringId(kIdsPictureTooWide);
        return 0;
    }
    // Both sizes are stored before SetSize overwrites the old one.
    BYTE record[kInlineSizeRecordSize] = {};
    UndoEntry::WriteInt(record + kInlineSizeOld, object->GetWidth());
    UndoEntry::WriteInt(record + kInlineSizeOld + kInlineSizeHeight, object->GetHeight());
    UndoEntry::WriteInt(record + kInlineSizeNew, size->cx);
    UndoEntry::WriteInt(record + kInlineSizeNew + kInlineSizeHeight, size->cy);
    object->SetSize(size->cx, size->cy);
    // The picture counts only when at least as high as its run's font, so the line height is
    // worked out anew before wrapping or drawing.
    CalcLineHeight(LineAt(m_posLine));
    if (dc) {
        ShowOwnerCaret(false);
        if (m_bWordWrap)
            RewrapAfterEdit(dc, TRUE);
        else
            DrawLine(dc, 0, 0, 0);
        UpdateCaret(dc, 0);
        ShowOwnerCaret(true);
    }
    RecordUndo(kUnitUndoInlineObjectSize, record);
    return 1;
}
