// What the unit's own files share beyond its public face: the topic helpers
// that work on a unit (its editing keys, the replay of its undo records, the
// packing of its lines, its background) and the small types and functions of
// its layout and painting.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "units/Unit.h"

struct RunPair;
struct PackRange;

// A part of a unit's drawn text to move: by (dx, dy), the band, and the
// update rectangle uncovered.
struct ScrollRecord {
    int dx = 0;
    int dy = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    RECT update = {};
};

// A pattern or solid fill over rect, the pattern starting at (brushX, brushY).
void PaintPatternFill(CDC* dc, const FillBlock* fill, const RECT* rect, int brushX, int brushY);
// The glyphs of count characters of a run filled with its text fill.
// A picture fill whose file cannot be read is switched off (style -1).
void PrintTextFill(CDC* target, CDC* reference, const char** text, CFont* font, RunFormat* run, int count,
                   const RECT* area, const POINT* origin);

int CountLeadingSpaces(const CString& text);
// Moves the runs to the end of a line's, joining runs of one format; a run
// left empty is dropped (units/UnitWrap.cpp).
void AppendRuns(LayoutLine* line, myCPtrList* runs);
// TRUE when the text holds a space or a double-byte character.
BOOL HasBreakChar(const CString* text);

// The editing and caret keys behind CUnit::OnKeyDown (units/UnitKeys.cpp).
class CUnitKeys {
public:
    explicit CUnitKeys(CUnit& unit) : m_unit(unit) {}

    int OnBackspace(CDC* dc, int updateCaret);
    int OnDeleteKey(CDC* dc);
    int OnEnter(CDC* dc, int updateCaret, const int* newLineFormat);
    int MoveCaretLeft(CDC* dc, int updateCaret);
    int MoveCaretRight(CDC* dc, int updateCaret);
    int MoveCaretVertically(CDC* dc, int updateCaret, bool up);
    int MoveCaretHomeOrEnd(CDC* dc, int updateCaret, bool home);

private:
    void JoinLineToPrevious(CDC* dc, int updateCaret);
    // Appends the current line's runs to the previous line's (Backspace).
    void JoinWithPreviousLine(POSITION previous, POSITION current);
    void FinishCaretMove(CDC* dc, int updateCaret);
    void StepCaretLine(CDC* dc, bool up);

    CUnit& m_unit;
};

// The replay of each unit record kind behind CUnit::Undo and CUnit::Redo
// (units/UnitUndoText.cpp, UnitUndoLines.cpp, UnitUndoFormat.cpp,
// UnitUndoBackground.cpp). Each answers 1 done, 0 refused by the unit's
// protection.
class CUnitUndoReplay {
public:
    explicit CUnitUndoReplay(CUnit& unit) : m_unit(unit) {}

    int ReplayTyping(CDC* dc, const BYTE* record, bool undo);
    int ReplayBackspace(CDC* dc, const BYTE* record, bool undo);
    int ReplayEnter(CDC* dc, const BYTE* record, bool undo);
    int ReplayLineAlignment(CDC* dc, const BYTE* record, bool undo);
    int ReplayVerticalAlignment(CDC* dc, const BYTE* record, bool undo);
    int ReplayLineSpacing(CDC* dc, const BYTE* record, bool undo);
    int ReplayGroup(const BYTE* record, bool undo);
    int ReplayBackground(CDC* dc, const BYTE* record, bool undo);
    int ReplaySelectionFormat(CDC* dc, const BYTE* record, bool undo);
    int ReplayCaretPointSize(CDC* dc, const BYTE* record, bool undo);
    int ReplayInlineObjectSize(CDC* dc, const BYTE* record, bool undo);
    // Puts the lines of a packed block (type 48 or 64) back at its range.
    int InsertPackedText(CDC* dc, const BYTE* block);
    // Selects the range of a packed block and deletes it.
    int DeletePackedRange(CDC* dc, const BYTE* block);

private:
    // The line and the offset in it of a paragraph offset; a position at a
    // line's very end stays on that line.
    void ParagraphToLinePosition(int paragraph, int offset, int* line, int* lineOffset) const;
    // The position `count` characters on from (line, offset), over line and
    // paragraph ends; a paragraph end reached with none left is passed only
    // while the line is before lastLine.
    void AdvanceByCharacters(int line, int offset, long long count, int lastLine, int* lineOut, int* offsetOut) const;
    // Ends a selection and puts the caret at a line offset, the text
    // scrolled so that the line shows.
    void PutCaretAt(CDC* dc, int line, int offset);
    // The caret position a record keeps: the paragraph fields for units with
    // word wrap, the line fields otherwise.
    void PutCaretAtRecorded(CDC* dc, const BYTE* record, int lineField, int paragraphField);
    void RestoreMetafile(CDC* dc, const BYTE* record, int field);

    CUnit& m_unit;
};

// The three sections of a packed block (units/TextPacking.h) for the lines
// of a range, or of the selection when the range is null; each new[].
class CUnitTextPacker {
public:
    explicit CUnitTextPacker(CUnit& unit) : m_unit(unit) {}

    // The first and last line a pack takes; FALSE when there is nothing to pack.
    BOOL GetPackLines(const PackRange* range, int* first, int* last) const;
    RunPair* PackRunPairs(int* count, const PackRange* range);
    BYTE* PackLineTexts(int* size, const PackRange* range);
    BYTE* PackLineRecords(int* count, const PackRange* range);

private:
    CUnit& m_unit;
};

// The background's picture and metafile holders, and the painting of a band
// of it with the diagonal lines over it (units/UnitDraw.cpp,
// UnitBackground.cpp, UnitDiagonalLines.cpp).
class CUnitBackgroundPainter {
public:
    explicit CUnitBackgroundPainter(CUnit& unit) : m_unit(unit) {}

    void DropBackgroundPicture();
    void DropBackgroundMetafile();
    // Drops the metafile and redraws the unit.
    void ClearBackgroundMetafile(CDC* dc);
    // A picture background gives way to a metafile.
    void ClearPictureForMetafile();
    void SetPictureFillWords(const CString& path, int mode);
    // Makes the background picture from the path or the bytes kept by
    // loading, once: a failure leaves the unit without one.
    void LoadBackgroundPicture(CDC* dc);
    // The background over band, as the text rectangle places it: picture,
    // metafile, fill or colour.
    void PaintBand(CDC* dc, const RECT* band);
    // A run's hatch or colour under rect; 0 when the run has neither.
    int DrawRunBackground(CDC* dc, const RECT* rect, const RunFormat* run);
    void EraseEdge(CDC* dc, const CRect& line, int margin);
    // Draws the lines into rect; with print the width is the points width at
    // the document's printer resolution. 0 without lines.
    int DrawDiagonalLines(CDC* dc, const RECT* rect, BOOL print);

private:
    void PaintGradient(CDC* dc, const FillBlock* fill, const RECT* band);
    CPoint TextBrushOrigin(CDC* dc) const;
    void PaintBackPicture(CDC* dc, const RECT* band);

    CUnit& m_unit;
};
