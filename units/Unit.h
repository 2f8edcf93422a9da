// CUnit: the cell of a form. It keeps the cell's formatted text as layout
// lines of runs, places and draws it in its rectangle at the zoom of the view
// that shows it, and holds the caret while it is edited.
//
// The text model: a text list with one GBK string per layout line and a line
// list with one LayoutLine per string, in the same order; each line owns a
// run list whose character counts add up to its string's length. Offsets are
// bytes and never fall inside a double-byte character. A paragraph ends at a
// line with the hard-break flag; the lines before it were made by wrapping.
#pragma once

#include "platform/core/ObArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "units/CharFormatSummary.h"
#include "units/DiagonalLineStyle.h"
#include "units/FillBlock.h"
#include "units/LayoutLine.h"
#include "units/MyPtrList.h"
#include "units/RunFormat.h"
#include "units/UnitProtection.h"

#include <vector>

class CDC;
class CFont;
class CWnd;
class IUnitHostDocument;
class CUnitField;
struct CUnitFormat;
class IUnitHostForm;
class CContentBlock;
class CCellCalc;
class CUnitDependent;
class COleClientItem;
class CFillPicture;
class CZarnMetaFile;
class IUnitHostView;
struct UnitCaretState;
class CArchive;
class CArchiveRecordPool;
struct PackRange;
struct RunPair;
struct CharFormatChange;
struct LineTail;
struct ScrollRecord;
class COleDataObject;
class CObjectInRect;
class CObjectInRectForPic;
class CBinaryCell;

// The result of placing a line for its alignment.
struct LinePlacement {
    int lineX = 0;              // on entry to FindOffsetAtWidth: the width sought
    int textX = 0;
    int firstOffset = 0;        // first visible offset in the line text
    int firstRunOffset = 0;     // that offset within its run
    POSITION firstRun = nullptr;
    int firstRunIndex = 0;
    int runCharsLeft = 0;       // characters of that run from the offset on
};

// Where an offset of a line falls in its runs.
struct RunLocation {
    int index = 0;
    int offsetInRun = 0;
    RunFormat* run = nullptr;
    POSITION pos = nullptr;
};

// What paints a unit's background, in order of precedence.
struct UnitBackground {
    int isFill = 0;
    int isPicture = 0;
    int isColor = 0;
    FillBlock fill;
    CFillPicture* picture = nullptr;
    COLORREF color = 0;
};

int CountTrailingSpaces(const CString& text);

class CUnit {
public:
    // The cell rectangle, the window that shows the unit (or null), a font
    // (or null for the default) and the alignment code of the first line.
    CUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);
    virtual ~CUnit();
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    // ---- virtual operations; the unit kinds override some ---------------
    // Sets the attached content cell's modified flag.
    virtual void MarkContentModified();
    virtual void PrepareLineDisplay() {}
    virtual int IsDateUnit() { return 0; }
    virtual int CanEdit(int unused = 0);
    virtual void RestoreEditText(int unused = 0) { (void)unused; }
    virtual int IsOptionButton() { return 0; }
    virtual int IsFormattedText() { return 0; }
    virtual int IsFieldTypeSupported(short daoType) { (void)daoType; return 1; }
    virtual int GetDisplayMode() { return -1; }
    virtual void SetDisplayMode(int mode) { (void)mode; }
    virtual int IsYesNo() { return 0; }
    virtual int GetTextDirection() { return 0; }
    virtual int IsVertical() { return 0; }
    virtual int IsValid() { return 1; }
    virtual int GetMaxLength() { return -1; }
    virtual void SetFormatText(CString format) { (void)format; }
    virtual int CanType();
    virtual int OnLeave(CDC** dc) { (void)dc; return 1; }
    virtual int Validate() { return 1; }
    virtual int IsPictureBound();
    virtual int IsFileUnit() { return 0; }
    virtual int IsMetafileUnit() { return 0; }
    virtual int IsOleUnit() { return 0; }
    virtual void SetWordWrap(int wrap) { m_bWordWrap = wrap; }
    // Pixel position (top left of the caret cell) of an offset of the current
    // line; -1 for the line's end.
    virtual POINT* GetCharPos(POINT* out, CDC* dc, int offset);
    // Draws the current line; 0 when skipped.
    virtual int DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip = nullptr);
    // Draws the unit within clip (the owner's client area when useTextRect is
    // 0 and there is an owner, else the text rectangle); the y below the
    // last line drawn.
    virtual int Redraw(CDC* dc, const RECT* clip = nullptr, int useTextRect = 0, int unused = 0);
    virtual int SetAlignment(CDC* dc, BYTE code, int recordUndo);
    // The whole unit straight into dc, without caret, selection or memory
    // bitmaps: background, every line from the aligned text top, the
    // diagonal lines.
    void DrawPlain(CDC* dc);
    // One line at y from its first visible run with its effects; y plus the
    // line's total height.
    int DrawPlainLine(CDC* dc, POSITION line, POSITION text, int y);
    // ---- printing (units/UnitPrint.cpp) ----------------------------------
    // Prints the unit into the page rectangle (left, top, right, bottom) of
    // target, measuring on reference: the background (when asked and the
    // option allows), lineCount lines from firstLine (below 0: all), then
    // the diagonal lines over backgroundRect (or the text rectangle).
    virtual int DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                            const RECT* backgroundRect, int firstLine, int lineCount, BOOL background);
    // One line with its top at y inside rect; the y of the next line, or 0
    // when nothing was printed (a unit of one empty line, a damaged run).
    virtual int PrintString(CDC* dc, CDC* reference, POSITION line, POSITION text, const RECT* rect, int y,
                            int extra);
    // Pairs (first line, line count) of the pages the lines take: the first
    // page the text rectangle's height, later ones extraHeight more.
    void SplitLinesIntoPages(CUIntArray* pages, int extraHeight);
    // The caret's pixel x and y from the current line's placement.
    void PlaceCaret(CDC* dc);
    // Makes the owner's caret match the caret position; 0 unless editing.
    virtual int UpdateCaret(CDC* dc, int remeasure);
    // Replaces the whole text by one line; 0 when it already was that text.
    virtual int SetText(const CString* text);
    // The text a unit shows for its cell's value (an object's kind, a
    // document's name): no edit, so the cell keeps its modified mark.
    void SetShownText(const CString& text);
    // Lays the text out again (re-wrapping) and redraws it.
    virtual int Refresh(CDC* dc, const RECT* clip);

    // ---- text model accessors ------------------------------------------
    CString GetText() const;
    const CString* GetFirstParagraph() const;
    int IsEmpty() const;
    POSITION FindLine(int n) const;
    POSITION FindLineText(int n) const;
    int GetLineAlignment(int n) const;
    BOOL SetLineAlignment(int n, BYTE code);
    int GetLineSpacingAt(int n) const;
    int GetLineSpacing() const;
    RunFormat* GetFirstRunFont() const;
    BOOL KeepFirstParagraph(CDC* dc);
    int HasOleItem() const { return m_pOleItem != nullptr; }
    POSITION GetFirstLinePos() const;
    POSITION GetLastLinePos() const;
    const CString* GetLastLineText() const;
    LayoutLine* GetCurrentLine() const;
    int GetTextLength() const;
    void SetVerticalAlignmentRaw(int alignment) { m_nVertAlign = alignment; }
    void SetFillBlockRaw(const FillBlock* block) { m_fill = *block; }
    int GetLineIndex(POSITION line) const;
    int GetParagraphIndex(POSITION line) const;
    CStringList* GetTextList() const { return m_pTextList; }
    myCPtrList* GetLineList() const { return m_pLineList; }
    // The caret: current line and text, offsets in line and run.
    POSITION GetCurrentLinePos() const { return m_posLine; }
    POSITION GetCurrentTextPos() const { return m_posText; }
    int GetCaretOffset() const { return m_nCaretInLine; }
    int GetCaretOffsetInRun() const { return m_nCaretInRun; }
    CPoint GetCaretPoint() const { return CPoint(m_nCaretX, m_nCaretY); }
    void SetCaretPoint(POINT p)
    {
        m_nCaretX = p.x;
        m_nCaretY = p.y;
    }
    CSize GetCaretSize() const { return CSize(m_nCaretWidth, m_nCaretHeight); }
    int GetTextTop() const { return m_nTextTop; }
    int GetCurrentLineTop() const { return m_nLineTop; }
    // Makes line n current with the caret at its start (the unit's caret
    // holder moves both list positions together).
    BOOL SetCurrentLine(int n);

    // ---- geometry, spacing and zoom ------------------------------------
    // inner 0: rect is the cell and the margins come off; force applies an
    // unchanged rectangle; reset places the text from scratch. 0 when unchanged.
    int SetRect(RECT rect, int inner = 0, int force = 0, int reset = 0);
    int GetRect(RECT* out) const;
    RECT GetOuterRect(RECT* out = nullptr) const;
    int SetMargins(RECT margins, int force = 0, int reset = 0);
    const RECT* GetMargins() const { return &m_rcMargins; }
    void SetOutline(const CUIntArray* points, RECT bounds, int* changed);
    int OffsetOutline(POINT offset);
    const CUIntArray& GetOutline() const { return m_outline; }
    RECT GetOutlineBounds() const { return m_rcOutlineBounds; }
    void InvertArea(CDC* dc);
    void OffsetLinesHorz(int dx);
    void ConvertRunFontSize(RunFormat* run, int toDevice) const;
    // Device sizes of the lines and runs at `zoom` (GetZoom()'s, passed in by a
    // form that rescales all its units, which share one owner).
    void RescaleToZoom(float zoom);
    void ScaleFontSizes(float factor, int width, int height);
    struct RunSize {
        int count;
        float height;
        float width;
    };
    int GetRunSizes(RunSize* out) const;
    int CountNonEmptyRuns() const;
    void ScaleRunsFromList(const RunSize* sizes, int* index);
    int SetLineSpacing(CDC* dc, int points);
    int MeasureLine(CDC* dc, int onDisplayCopy);
    float GetZoom() const;
    IUnitHostDocument* GetDocument() const;
    CWnd* GetOwner() const { return m_pOwner; }
    void SetOwner(CWnd* owner) { m_pOwner = owner; }

    // ---- line metrics and measuring ------------------------------------
    static void CalcLineHeight(LayoutLine* line);
    RunFormat* FindTallestRun(POSITION line);
    int GetCaretLineHeight() const;
    int GetTextHeight() const;
    // Advance of the character at offset (forward) or before it (backward);
    // bytes gets 1 or 2, negative backward. Negative widths backward.
    int MeasureChar(CDC* dc, const char** text, int offset, int* bytes, const RunFormat* run, BOOL forward,
                    IUnitHostDocument* doc) const;
    int GetLineTextWidth(CDC* dc, const LayoutLine* line, const CString* text, IUnitHostDocument* doc) const;
    // The advance of every character of a line text, at the byte where it
    // starts (0 at trail bytes), each run in its font.
    void MeasureLineChars(CDC* dc, const LayoutLine* line, const CString& text, std::vector<int>* widths) const;
    // What a line shows in `available` width: its text, or a fill of '#'
    // when the unit fills clipped text, the text is too wide and it is not
    // on screen in the edit box.
    CString ShownLineText(CDC* dc, const LayoutLine* line, const CString& text, int available, BOOL onScreen) const;
    // The text a one-line unit's '#' fill stands for on screen; empty when
    // the line shows its own text.
    CString ValueUnderFill(CDC* dc);
    // Width of the characters [0, offset) of a line text, run by run.
    int WidthUpTo(CDC* dc, const LayoutLine* line, const CString& text, int offset) const;
    void FindOffsetAtWidth(CDC* dc, const LayoutLine* line, const CString* text, LinePlacement* place) const;
    void PlaceLine(CDC* dc, int alignment, LayoutLine* line, const CString* text, LinePlacement* place,
                   BOOL keepCaretVisible) const;
    static BOOL LocateRunInLine(const LayoutLine* line, int offset, RunLocation* out);
    void SetCaretOffset(int offset);
    void SetCaretToLineEnd();
    RunFormat* GetCaretRun();
    void MergeEqualRuns(POSITION line);
    BOOL RemoveEmptyRuns(POSITION line);
    LayoutLine* BuildLineDisplayCopy(CDC* dc, POSITION line, POSITION text, BOOL forPrint);

    // ---- alignment -----------------------------------------------------
    int SetAllLinesAlignment(CDC* dc, BYTE code);
    BOOL GetLineAlignmentAt(int n, BYTE* code) const;
    int SetVerticalAlignment(CDC* dc, int alignment, BOOL force, BOOL redrawWhenForced, BOOL ignoreProtection,
                             BOOL recordUndo);
    int GetVerticalAlignment() const { return m_nVertAlign; }
    int PlaceTextTop();

    // ---- word wrapping -------------------------------------------------
    void InsertLineAfter(POSITION line, POSITION text, int spacingPoints, BYTE alignment);
    int GetCaretParagraphOffset(POSITION* firstLine, POSITION* firstText, int* top) const;
    int MoveToParagraphOffset(int paragraph, int offset);
    void RewrapAfterEdit(CDC* dc, BOOL smartRedraw);
    void JoinWrappedLines(CDC* dc, BOOL redraw);
    void WrapLongLines(CDC* dc);

    // ---- drawing -------------------------------------------------------
    int DrawBackgroundBand(CDC* dc, const RECT* band, int force, int bandAsTextRect);
    int DrawBackgroundInRect(CDC* dc, const RECT* rect, int force);
    void GetBackground(UnitBackground* out) const;
    void DrawMarginBackground(CDC* dc);
    BOOL NeedsFullBackgroundRedraw() const;
    // Repaint a one-pixel line of the unit's edge: through the background
    // when the unit has no top (left) margin, else in its background colour.
    void EraseHorizontalEdge(CDC* dc, POINT from, POINT to);
    void EraseVerticalEdge(CDC* dc, POINT from, POINT to);

    // ---- editing state the form drives ---------------------------------
    // A value edit: begun when the unit becomes the edited one, ended when it
    // stops being it. Ending it with a DC recalculates the dependents when the
    // value changed in between.
    void BeginValueEdit();
    void EndValueEdit(CDC* dc = nullptr);
    int IsEditing() const { return m_bEditing; }
    // A clipped number reads as another number, so number units show a
    // fill instead, except in the edit box.
    virtual int FillsClippedText() const { return 0; }
    // The value is in the edit box: the unit is the active unit of its
    // document's active form (none without one), or without a document,
    // between BeginValueEdit and EndValueEdit.
    int IsInEditBox() const;
    void ClearSelection(CDC* dc);
    void MoveCaretToSelectionEnd();
    // The same, the caret placed and stored; the anchor end for the start.
    void MoveCaretToSelectionEnd(CDC* dc);
    int ScrollCaretIntoView(CDC* dc);
    int IsSelecting() const { return m_bSelecting; }

    // ---- typing, editing keys, caret and mouse selection -----------------
    // One typed byte. A double-byte character comes lead byte first; the lead
    // byte waits in the program-wide pending state. 1 when the byte was taken.
    virtual int OnChar(UINT byte, CDC* dc, int extra = 0);
    // An editing or caret key (VK code). newLineFormat: null, or the line
    // spacing in points and the point size of the line Enter makes. 0 when
    // the unit used or ignored the key, 1 when the form should act on it.
    virtual int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                          int force = 0);
    // One text-rectangle height up or down; 1.
    virtual int OnPageUp(CDC* dc);
    virtual int OnPageDown(CDC* dc);

    // A click places the caret (Shift extends the selection); a drag while
    // the button is down selects; the release completes the selection.
    virtual void OnButtonDown(CDC* dc, UINT flags, POINT point);
    virtual void OnMouseMove(CDC* dc, POINT point);
    void OnButtonUp(CDC* dc);
    // A point over the unit's own scroll strip; 1 when the unit showed a
    // scroll bar for it.
    virtual int OnScrollBarHit(CDC* dc, POINT point) { (void)dc; (void)point; return 0; }
    // First line, offset 0; the caret y.
    int MoveCaretHome(CDC* dc);
    int MoveCaretToLineEnd(CDC* dc);
    void ResetTextPosition();
    // Scrolls the form view so that a point shows; the point moves with the
    // view. The amount scrolled (device pixels).
    CPoint ScrollViewToPoint(CDC* dc, POINT* point);
    int IsSelectionEmpty() const;
    int HasSelection() const { return m_bSelecting && m_bSelectionMade; }
    int IsSelectionMade() const { return m_bSelectionMade; }
    // Selects the whole text; FALSE for an empty one-line text.
    int SelectAll();
    int SelectAllAndCut(CDC* dc, int copyFirst);

    // Binding tests of editing (units/UnitEditTests.cpp); the kinds override some.
    // A bound unit offering a closed list of choices.
    virtual int IsReadOnlyByBinding();
    virtual int CanCut();
    // Also refuses a paste of several lines into a unit of no free text.
    virtual int CanPaste();
    int CanDeleteText();
    // Cut whole: the unit may be emptied and is not.
    int CanClear();
    // Whether the unit takes free text, line breaks and multi-line pastes.
    int IsFreeText();
    // Bound to an editable text or number value.
    virtual int TestBinding() const;
    int IsFontProtected() const { return m_protection.font != 0; }
    int GetBackgroundProtected() const { return m_protection.background; }

    // ---- unions and sub-structures kept in the binding (units/UnitUnions.cpp)
    int IsInUnion() const;
    int IsUnionHead() const;
    int LeaveUnion();
    // The unit (bound anew as a field definition numbered `number` when
    // unbound) takes the source's definition and the union word; 0 when
    // memory ran out (message 235 in the batch).
    int MakeUnionMember(const CUnitField* source, int number, int unionKind, int code);
    int MakeUnionHead(const CUnitField* source, int number, int unionKind, int code);
    // 1 when bound with a mark of any mode; out gets the mark's value.
    int GetSubStructMark(int* value) const;
    // 1 when the mark word is exactly the extent mode; the companion's halves.
    int GetSubStructExtent(short* low, short* high) const;
    void SetSubStructMark(int a, int b);
    int MakeSubStructBinding(int sourceKind, int unused, int value, int number);
    // A value text made into an SQL literal for the field kind: text quoted
    // (inner quotes doubled), numbers stripped of their display format and
    // checked, dates normalised. 0 when the text is no value of the kind (a
    // text holding a NUL is none).
    int QuoteValueForSql(CString* value, int fieldKind, const CString& format, int quote);

    // ---- copy, cut and paste (units/UnitCut.cpp, UnitCopyPaste.cpp) ------
    // Copies the selected text with its formats to the unit clipboard and the
    // system's: 1 put, 0 nothing to put, -1 the clipboard could not be used.
    virtual int CopySelection();
    // Deletes the selection (copied first when asked); 0 when CanCut refuses
    // or the copy could not go to the clipboard (the text then stays).
    virtual int Cut(CDC* dc, BOOL copyFirst);
    // Inserts clipboard lines at the caret, replacing a selection: from
    // `text` when given, else from the data object (the clipboard when null)
    // in the format `option` (CF_TEXT: plain text). 1 when pasted.
    virtual int Paste(CDC* dc, COleDataObject* data, int option, const char* text);
    // Cuts the current line at the caret into a tail; the caret stays at
    // the line's new end.
    void SplitLineAtCaret(LineTail* tail);
    // Appends a tail to the current line.
    void AppendLineTail(const LineTail* tail);
    static void ClearLineTail(LineTail* tail);

    // ---- character formats (units/UnitCharFormat.cpp, UnitRangeFormat.cpp)
    // Formats the selection, or the text typed next at the caret (undo 80,
    // 85). 0 for a font-protected unit; without a selection 1 when the caret
    // line is empty.
    virtual int SetSelectionFormat(CDC* dc, const CharFormatChange* change);
    // Bytes [a, b) of a line get the change; runs are split at the range's
    // ends and equal neighbours merged.
    void ApplyFormatToLineRange(CDC* dc, const CharFormatChange* change, POSITION line, POSITION text, int a, int b);
    // The format of the text typed next at the caret.
    void SetCaretRunFormat(const RunFormat* format);
    // The whole text takes the change; every line is measured again.
    void ApplyCharFormat(const CharFormatChange* change);
    void SetAllRunsFormat(const RunFormat* format, BOOL toDevice);
    // The selection's summary; nothing without a selection.
    void GetSelectionCharFormat(CharFormatSummary* summary);
    CharFormatSummary* GetFormatSummary() { return &m_formatSummary; }
    // Adds lines first..last, from start on the first to end on the last,
    // to a summary.
    void SummarizeRangeFormat(CharFormatSummary* summary, POSITION firstLine, POSITION lastLine, int start,
                              int end) const;
    // The form view's font boxes follow the run at the caret.
    void ShowFontSizeInToolBar(const RunFormat* run);
    void ShowFontWidthInToolBar(const RunFormat* run);
    void ShowFontNameInToolBar(const char* face);

    // ---- the long-binary cell shown for the current record --------------
    // Not owned; null detaches.
    void AttachBinaryCell(CBinaryCell* cell) { m_pBinaryCell = cell; }
    CBinaryCell* GetBinaryCell() const { return m_pBinaryCell; }

    // ---- pictures placed in the text (units/UnitInlineObjects.cpp) -------
    // A picture from a data object (a pasted bitmap) or a file, inserted at
    // the caret; 0 when it could not be loaded (nothing changes then).
    int InsertObjectFromData(CDC* dc, COleDataObject* data);
    int InsertPictureFile(CDC* dc, const char* path);
    // Puts the object in its own run of one character "p" at the caret; the
    // unit's object array owns it from then on. 1.
    int InsertInlineObject(CDC* dc, CObjectInRectForPic* object);
    // The object of the run holding the caret; null at the line's end.
    CObjectInRectForPic* GetInlineObjectAtCaret();
    // A new display size for the object at the caret; a size beyond the text
    // rectangle less 2 adds message 580 (height) or 581 (width) to the batch
    // and changes nothing. 1 when resized.
    int ResizeInlineObject(CDC* dc, const SIZE* size);

    // ---- selections as paragraph offsets (units/UnitSelectionRange.cpp) --
    void GetSelectionInParagraph(ParagraphSelection* out) const;
    void SelectByOffsets(CDC* dc, const ParagraphSelection* range);
    BOOL SwapSelectionEnds();

    // ---- bringing lines into view and finding (units/UnitFind.cpp) --------
    BOOL IsLineInView(int n) const;
    void ScrollLineIntoView(CDC* dc, int n);
    // Selects the next (previous) match of a text, from the caret or the
    // text's start (end); FALSE when there is none.
    BOOL FindText(CDC* dc, const char* text, BOOL forward, BOOL fromCaret);

    // ---- plain members others read and set ------------------------------
    void SetMarked(int marked) { m_bMarked = marked; }
    int IsMarked() const { return m_bMarked; }
    int GetWordWrap() const { return m_bWordWrap; }
    COLORREF GetBackColor() const { return m_crBack; }
    void SetBackColorRaw(COLORREF c) { m_crBack = c; }
    const FillBlock& GetFill() const { return m_fill; }
    UnitProtection& Protection() { return m_protection; }
    const DiagonalLineStyle& GetDiagonalLines() const { return m_diagonal; }
    void SetReadOnly(int readOnly) { m_bReadOnly = readOnly; }
    int IsReadOnly() const { return m_bReadOnly; }
    CUnitField* GetBinding() const { return m_pBinding; }
    // Where the binding pointer lives, for those that may make a binding.
    CUnitField** BindingSlot() { return &m_pBinding; }
    int IsContentProtected() const { return m_protection.content != 0; }
    void SetContentProtected(int on) { m_protection.content = on; }

    // ---- program-wide state of all units --------------------------------
    static int s_insertMode;
    static int s_pendingDbcs;
    static BYTE s_pendingBytes[3];
    // The default unit font (the application makes it); null until then.
    static const LOGFONTA* s_defaultFont;

    // ---- format record and binding hand-over (units/UnitFormat.cpp) -------
    // The fill, colours and alignments as one record; the effective background
    // colour falls back to the window colour.
    void GetFormat(CUnitFormat* out) const;
    // Applies a record; nothing is redrawn and no picture object is made.
    void SetFormat(const CUnitFormat* format);
    const CString& GetBackPicturePath() const { return m_strBackPicturePath; }
    // TRUE when the binding declares picture content.
    BOOL HasPictureContent() const;
    // Gives up the binding without deleting it (the caller owns it then).
    CUnitField* DetachBinding();
    // Takes a binding, deleting the one held before.
    void SetBinding(CUnitField* binding);
    // The whole binding as a block to free(); null and length 0 when unbound.
    BYTE* SaveBindingToBuffer(int* length) const;
    // Replaces the binding by the one in the block; an empty block unbinds.
    // A block that cannot be read leaves the binding as it was.
    BOOL SetFieldBindingFromBuffer(const BYTE* block, int length);
    // Set on units of chart columns, whose values the chart converts.
    void SetConverterFlag(int flag) { m_nConverterFlag = flag; }
    // The active form of the document of the form view that shows the unit;
    // null for a unit shown elsewhere.
    IUnitHostForm* GetActiveForm() const;
    int ShowMessageText(const CString* text, UINT type) const;

    // ---- calculations (units/UnitDependents.cpp) --------------------------
    // The calculations that read this unit, in registration order (one may be
    // there twice); the unit never deletes them.
    void AddDependent(CUnitDependent* calc);
    // Drops its first registration.
    void RemoveDependent(CUnitDependent* calc);
    int HasDependents() const { return m_dependents.GetSize() > 0; }
    void RecalcDependents(CDC* dc, int unused = 0);
    // The same; FALSE without dependents.
    int NotifyDependents(CDC* dc);
    // The value the calculations read: the first paragraph, its wrapped lines joined.
    CString GetValueText() const;
    // A calculated unit shows what its calculation computes with the aggregate.
    void SetCalculation(int calculated, int aggregateType)
    {
        m_bCalculated = calculated;
        m_nAggregateType = aggregateType;
    }
    int IsCalculated() const { return m_bCalculated; }
    int GetAggregateType() const { return m_nAggregateType; }
    // The calculation, and the same seen as something to start again.
    void SetCalcRef(CCellCalc* calc, CUnitDependent* recalc)
    {
        m_pCalc = calc;
        m_pCalcRecalc = recalc;
    }
    CCellCalc* GetCalcRef() const { return m_pCalc; }
    // A calculated unit whose decimals are not n.
    int DecimalsDiffer(int n) const { return m_bCalculated && m_nDecimals != n; }
    // A calculated unit shows its value with n decimals: cut where that
    // suffices, computed again where it does not.
    void SetDecimalsAndRefresh(CDC* dc, int decimals);

    // ---- storage (units/UnitStorage.cpp) --------------------------------
    // Stores or loads the unit's own layout: binding, protection, diagonal
    // lines, fill, background picture and metafile, line count, word wrap,
    // decimals and the formatted text. embed: background and run-fill
    // pictures travel in the archive; pooled: runs are stored as indexes into
    // pool. A damaged archive throws CArchiveException* and the unit keeps
    // what it held before.
    virtual void Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool);
    void StoreLayout(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool);
    // Adds the format of every run (with count 0) to the pool.
    void AddRunFormatsToPool(CArchiveRecordPool* pool);
    const CPtrArray* GetInlineObjects() const { return m_pObjects; }
    int GetDecimals() const { return m_nDecimals; }
    void SetDecimals(int decimals) { m_nDecimals = decimals; }
    int GetPrintThroughBitmap() const { return m_bPrintThroughBitmap; }
    int GetBackPictureMode() const { return m_nBackPictureMode; }
    // The picture bytes a loaded unit keeps until its background is drawn.
    const BYTE* GetPendingPicture(int* size) const
    {
        *size = m_nEmbeddedPictureSize;
        return m_pEmbeddedPicture;
    }

    // ---- run-format pool and packed text (units/TextPacking.cpp) --------
    // Pool entry n with its device sizes worked out for this unit's zoom; null
    // for an index outside the pool. The caller copies it and sets the count.
    RunFormat* ApplyPooledRunFormat(int n);
    // Pool entry n into the first run, keeping its count. FALSE for a bad index
    // or a unit without lines.
    BOOL ApplyPooledFormatToFirstRun(int n);
    // The pool index of the first run's format; -1 without lines.
    int GetFirstRunFormatIndex() const;
    // The number of runs of all lines in *count; unless countOnly, a new[]
    // array of them in line and run order (the caller delete[]s it).
    RunPair* GetRunFormatIndexes(int* count, BOOL countOnly) const;
    // TRUE when the formats differ in anything but the font's pixel height
    // and width and the character count.
    static BOOL IsRunFormatDifferent(const RunFormat* a, const RunFormat* b);
    // Packs the lines of a range, or of the selection when range is null,
    // into a new[] block (layout in units/TextPacking.h); null with *size 0
    // when there is nothing to pack. The caller delete[]s it.
    BYTE* PackText(int type, const PackRange* range, int* size);
    // Selects the whole text (or from the second line) and packs it as type 48.
    BYTE* PackWholeText(CDC* dc, int* size, BOOL fromSecondLine);
    // The selection's ends in text order; FALSE without a selection.
    BOOL GetOrderedSelection(int* firstLine, int* firstOffset, int* lastLine, int* lastOffset) const;

    // ---- undo records and their replay (units/UnitUndo*.cpp) -------------
    // Builds the unit record of a type (16 to 288) from the unit's state and
    // the arguments, whose meaning depends on the type (units/UnitUndo.h),
    // and hands it to the view's undo log. Nothing while replaying, for a
    // unit that does not record, or for a type it does not know.
    void RecordUndo(int type, const void* a = nullptr, const void* b = nullptr, const void* c = nullptr);
    // Replays a unit record on this unit: 1 done, 0 refused by its protection.
    virtual int Undo(CDC* dc, const BYTE* record);
    virtual int Redo(CDC* dc, const BYTE* record);
    // What a unit kind does to its text before any replay.
    virtual void BeforeReplay(CDC* dc) { (void)dc; }
    // Selects from (lineA, offsetA) to (lineB, offsetB).
    void SelectTextRange(int lineA, int offsetA, int lineB, int offsetB);
    // Lines from `firstLine` on take runs made from pool pairs, a pair cut
    // where a line's text ends; the lines are measured again.
    void RebuildRunsFromPairs(const RunPair* pairs, int count, int firstLine = 0);
    // ---- the background as a whole (units/UnitBackground.cpp) -------------
    // Each records its undo record first (unless told not to) and redraws
    // the unit. A fill takes the place of a background picture and metafile;
    // a fill's colour passes on to the attached content cell. Setters that
    // answer int give 0 when they changed nothing.
    int SetFillStyle(CDC* dc, int style, int recordUndo = 1);
    // 0 while the background is protected.
    int SetFillBlock(CDC* dc, const FillBlock& block, int recordUndo = 1);
    // FALSE, with -1 in the first word only, for a unit without fill.
    BOOL GetFillBlock(FillBlock* block) const;
    void SetFillColor(CDC* dc, COLORREF color, int recordUndo = 1);
    void SetBackColor(CDC* dc, COLORREF color, int recordUndo = 1);
    // 0 when protected, for an empty path, for the same picture in the same
    // mode and when the picture cannot be made (its message shown; the path
    // is kept, the former picture stays).
    int SetBackgroundPicture(CDC* dc, const CString& path, int mode);
    // Only with a picture whose mode changes.
    void SetBackgroundPictureMode(CDC* dc, int mode);
    // The picture's mode, 0 without a picture.
    int GetBackgroundPictureMode() const;
    // 0 when the unit has lines and the record equals them.
    int SetDiagonalLines(CDC* dc, const DiagonalLineStyle& style);
    CFillPicture* GetBackPicture() const { return m_pBackPicture; }
    // The command 图元...: the file's enhanced metafile becomes the
    // background (a file that does not load keeps the former one); a
    // picture is cleared either way.
    void SetBackgroundMetafileFromFile(CDC* dc, const char* path, int recordUndo = 1);
    // Takes the holder (null does nothing); no undo record.
    void SetBackgroundMetafile(CDC* dc, CZarnMetaFile* metafile);
    CZarnMetaFile* GetBackMetafile() const { return m_hBackMetafile; }
    // Whether the unit records its edits (given at construction).
    void SetRecordsUndo(int on) { m_bRecordsUndo = on; }

    // ---- content cells of record-bound forms (units/UnitAttach.cpp) ----
    // The unit shows and edits the cell's lists in place from now on (its
    // own lists are freed); a null cell detaches it, after which it has no
    // text until it is attached again. state: where the caret stood when the
    // unit last left the cell, or null for the start.
    virtual void AttachContent(CContentBlock* cell, const RECT* rect, CDC* dc, const UnitCaretState* state);
    CContentBlock* GetContent() const { return m_pContent; }
    // Frees the unit's own text model; a unit in this state shows only what
    // is attached to it.
    void FreeTextModel();
    // Why the last key was refused, for the form to show with its field's
    // name; empty when it was taken or refused as no part of a value (a
    // letter in a number only beeps). Taking it clears it.
    CString TakeKeyRefusal()
    {
        CString why = m_strKeyRefusal;
        m_strKeyRefusal.Empty();
        return why;
    }

private:
    // ---- for the unit's own files (units/Unit_p.h) -------------------------
    // The steps the operations above are made of: measuring, wrapping,
    // drawing, caret and selection.
    friend class LineDisplayCopy;
    friend class CUnitKeys;
    friend class CUnitUndoReplay;
    friend class CUnitTextPacker;
    friend class CUnitBackgroundPainter;
    void AddToFirstLineHeight(int pixels);
    void CalcLineHeightAt(POSITION line);
    void RecalcLineHeights(POSITION first, POSITION last);
    int GetLineFontHeight(CDC* dc, POSITION line) const;
    int GetLineHeight(POSITION line) const;
    int GetHeightAboveLine(POSITION line) const;
    BOOL IsFirstLine(POSITION line) const;
    BOOL CopyLineAlignment(int n, const BYTE* code);
    void RedrawFromCurrentLine(CDC* dc);
    void RedrawFromCurrentLineNoCaret(CDC* dc);
    int FindBreakOffset(CDC* dc, POSITION line, POSITION text, int width, BOOL allowInsideWord);
    BOOL WrapLine(CDC* dc, POSITION line, POSITION text);
    BOOL PullUpFromNextLine(CDC* dc, POSITION line, POSITION text);
    BOOL JoinNextLine(POSITION line, POSITION text);
    int GetParagraphOffset(POSITION line, POSITION text, int offset) const;
    int MoveToOffsetInParagraph(POSITION firstLine, POSITION firstText, int offset);
    void FindParagraph(int n, POSITION* line, POSITION* text) const;
    int GetParagraphLength(int n) const;
    int RewrapLines(CDC* dc, int paragraphs, BOOL whole, const RECT* clip);
    int DrawLinesFromCurrent(CDC* dc, int count, const RECT* clip, int forward, void* unused, int currentFirst,
                             int unused2 = 0);
    void DrawLinesAround(CDC* dc, POSITION firstLine, POSITION firstText, POSITION lastLine, POSITION lastText);
    // Moves part of the drawn text (the key says which way the caret went);
    // the band's bottom, -1 when it lies outside the owner's client area.
    int ScrollTextArea(CDC* dc, const ScrollRecord* scroll, UINT key);
    void MoveCaretToSelectionStart(CDC* dc);
    // Whether the unit takes a byte; the kinds narrow it.
    virtual int AcceptsChar(UINT byte, int doubleByte, int extra);
    // Puts 1 or 2 bytes at the caret in the program-wide insert mode, without
    // moving the caret or redrawing; 0 while a mouse selection is unfinished.
    int InsertTextAtCaret(CDC* dc, const char* bytes, int count);
    // Moves the text so that the caret line shows; FALSE when it already did.
    BOOL ScrollTextToCaretLine(CDC* dc);
    // Caret to the character under a point; FALSE when no line is under it.
    int PlaceCaretAtPoint(CDC* dc, POINT point);
    // Caret to the character under x in a line; the run that holds it.
    POSITION HitTestLineByX(CDC* dc, POSITION text, int x, int y, POSITION line);
    // x of an offset in any line.
    int GetLineEndX(CDC* dc, POSITION line, POSITION text, int offset);
    int PlaceCaretAtLineStart(CDC* dc);
    int PlaceCaretAtLineEnd(CDC* dc);
    RunFormat* GetSelectionStartRun();
    // Draws the highlight of the visible selected lines again.
    void InvertSelection(CDC* dc);
    // Sets the selected flag from the first to the last line of the selection.
    void MarkSelectedLines(int value);
    void SetSelectedFlagRange(int value, POSITION from, POSITION to, int direction);
    // Fills the record the unit reads back when it edits the same cell again.
    void SaveCaretState(UnitCaretState* record) const;
    int IsUnboundOrFieldDefinition() const;
    void SplitLineAt(POSITION line, POSITION text, int offset, LineTail* tail);
    // A message box through the active form, which repaints itself after it;
    // -1 (nothing shown) without an active form.
    int ShowMessageId(int id, UINT type) const;
    void LoadLayout(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool);
    // Empties the text list and deletes every line, keeping both lists; with
    // freeObjects also frees the inline objects. 0.
    int ClearTextModel(BOOL freeObjects);
    // Deletes the inline objects and their array. 0.
    int FreeInlineObjects();
    // Frees a line's runs and the line, and removes it from the line list.
    void DeleteLineRecord(POSITION line);
    // The lines a line-spacing change covers: the caret's paragraph (0), the
    // selection widened to paragraphs (1) or the whole unit selected (2).
    int GetLineSpacingRange(POSITION* first, POSITION* last) const;
    // The selection's drawn highlight between two of its moving end's places.
    void RedrawSelectionChange(CDC* dc, POSITION oldEnd, POSITION newEnd);
    RunFormat* NewRun(const LOGFONTA* font) const;
    void MoveSelectionY(int dy);
    // The runs of a line placed at top, their backgrounds first when asked.
    void DrawLineRuns(CDC* dc, POSITION linePos, const LayoutLine* line, const CString& text,
                      const LinePlacement& place, int top, BOOL backgrounds);
    void DrawRunText(CDC* dc, const RunFormat* run, const char* text, int count, int x, int y, int advance,
                     int lineHeight);
    int CutLineAt(POSITION line, POSITION text, int offset, CString* tail, myCPtrList* tailRuns);
    // Removes a line and its text; positions held on it move to the given line.
    void RemoveLine(POSITION line, POSITION text, POSITION intoLine, POSITION intoText);
    // Joins a paragraph's lines from this one on and breaks them again.
    void RewrapParagraphFrom(CDC* dc, POSITION line, POSITION text);
    void InvertSelectedSpan(CDC* mem, const LayoutLine* line, const CString& text, int top, int height,
                            int followSelection);
    // Moves the caret over the bytes just typed, after their line was drawn.
    void AdvanceCaretAfterTyping(CDC* dc, const LayoutLine* line, const CString& text);
    // After InsertTextAtCaret: the caret goes behind the bytes and the text is
    // wrapped or drawn again.
    void FinishTyping(CDC* dc, int count);
    BOOL BuildSelectionFormatRecord(const CharFormatChange* change, std::vector<BYTE>* out);
    // The selection's lines re-wrapped (word wrap) or redrawn, the selection
    // kept by its paragraph offsets.
    void RelayoutSelection(CDC* dc, const ParagraphSelection& kept);
    // Sets the selection's two ends, with pixel positions when a DC is given.
    void SetSelectionEnds(CDC* dc, POSITION anchorLine, POSITION anchorText, int anchorOffset, POSITION endLine,
                          POSITION endText, int endOffset);
    void ShowOwnerCaret(bool show);
    // Shows that the current line's height changed by d after the caret's
    // empty runs went.
    void ShowLineHeightChange(CDC* dc, int oldHeight, int d);
    int VisibleWidth() const { return m_rcText.right - m_rcText.left; }

protected:
    IUnitHostView* HostView() const;
    void FreeLine(LayoutLine* line);
    void MakeFirstLine(const LOGFONTA* font, BYTE alignment);
    LayoutLine* LineAt(POSITION pos) const;
    CString& TextAt(POSITION pos) const;
    // Types bytes at the caret in insert or overwrite mode, as typing does.
    // poolIndex: the format they were typed in, -1 for the caret's.
    void TypeBytesAt(CDC* dc, const char* bytes, int count, int insert, int poolIndex = -1);

    // ---- the record ----------------------------------------------------
    // What laying out a file reads of each unit comes first, together: the
    // units are walked one after another, and each cache line of theirs the
    // layout touches is a fetch from memory.
    CWnd* m_pOwner = nullptr;
    CStringList* m_pTextList = nullptr;
    myCPtrList* m_pLineList = nullptr;
    POSITION m_posText = nullptr;
    POSITION m_posLine = nullptr;
    // The display copy swapped into the line list, so that no scope builds a
    // copy of a copy.
    const LayoutLine* m_pActiveCopy = nullptr;
    CRect m_rcText;
    int m_nTextTop = 0;
    int m_nLineTop = 0;
    int m_nLineX = 0;
    int m_nVertAlign = 1;
    int m_nCaretInRun = 0;
    int m_nCaretInLine = 0;
    int m_nCaretHeight = 0;
    int m_nPendingAdvance = 0;
    int m_bSelecting = 0;
    UnitProtection m_protection;

    CString m_strKeyRefusal;
    int m_bTakeCellFill = 1;
    int m_bRecordsUndo = 1;
    int m_bSingleLine = 0;
    int m_nCaretX = 0, m_nCaretY = 0;
    int m_nCaretWidth = 2;
    int m_bCaretShown = 1;
    CUnitField* m_pBinding = nullptr;
    CContentBlock* m_pContent = nullptr;
    CBinaryCell* m_pBinaryCell = nullptr;
    int m_bSelectionMade = 0;
    POSITION m_posSelAnchorLine = nullptr, m_posSelEndLine = nullptr;
    POSITION m_posSelEndText = nullptr;
    POSITION m_posSelPrevEndLine = nullptr;
    POSITION m_posSelAnchorText = nullptr;
    int m_nAnchorX = 0, m_nAnchorY = 0;
    int m_nEndX = 0, m_nEndY = 0;
    int m_nPrevEndX = 0, m_nPrevEndY = 0;
    int m_nEndOffset = 0;
    int m_nAnchorOffset = 0;
    CRect m_rcMargins;               // left, top, right, bottom insets
    CPtrArray* m_pObjects = nullptr;
    FillBlock m_fill;
    CFillPicture* m_pBackPicture = nullptr;
    CString m_strBackPicturePath;
    COLORREF m_crBack = 0;
    int m_nTextLeft = 0;
    DiagonalLineStyle m_diagonal;
    COleClientItem* m_pOleItem = nullptr;
    int m_bMarked = 0;
    int m_bBackPictureTried = 0; // the lazy load ran (and may have failed)
    int m_bWordWrap = 1;
    int m_bSuppliedByForm = 0;
    int m_nConverterFlag = 0;
    CZarnMetaFile* m_hBackMetafile = nullptr;
    CRect m_rcOutlineBounds;
    CUIntArray m_outline;
    int m_bPrintThroughBitmap = 0;
    int m_nDecimals = 2;
    CCellCalc* m_pCalc = nullptr;
    CUnitDependent* m_pCalcRecalc = nullptr;
    int m_bEditing = 0;
    int m_nAggregateType = 0;
    CString m_strSavedText;
    int m_bCalculated = 0;
    CObArray m_dependents;
    int m_bReadOnly = 0;
    int m_nBackPictureMode = 2;
    CharFormatSummary m_formatSummary;
    int m_nEmbeddedPictureSize = 0;
    BYTE* m_pEmbeddedPicture = nullptr;
};
