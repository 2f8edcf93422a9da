// CFormList: the forms of one document in their order down the page. It
// gives every form an id, keeps the current form, stacks the forms with a
// gap of 10 pixels, routes the mouse to the form under it and draws them.
// Its stored form is the Tables file (TablesFile.cpp).
#pragma once

#include "grid/FormInputPanels.h"
#include "calc/CalcForm.h"
#include "grid/FormListTexts.h"
#include "grid/FormPrintState.h"
#include "platform/core/PtrList.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"

#include <vector>

class CArchive;
class CDC;
class COleDataObject;
class CTableForm;
class UndoRecordWriter;
class CFormDocument;
class CPrintInfo;
class IFormHostView;

// One part of one form on one printed page.
struct PrintPageEntry {
    CTableForm* form = nullptr;
    int page = 0;               // 0-based
    int xOffset = 0;
    int yOffset = 0;
    FormPrintState state;
    int rowRange[6] = {-1, -1, -1, -1, -1, -1};
    int subStructure = 0;
};

// Where InsertForm puts a new form.
constexpr int FORM_INSERT_BEFORE = 3;
constexpr int FORM_INSERT_AFTER = 4;
// The space between two forms, and the corner of the first one.
constexpr int kFormGap = 10;
constexpr int kFirstFormX = 16;
constexpr int kFirstFormY = 16;
// The summary record of a table item's fields.
constexpr int kTableSummarySize = 788;

// Undo records of the form list.
constexpr int kUndoInsertForm = 0x2010;
constexpr int kUndoDeleteForm = 0x2020;
constexpr int kUndoRemoveCalculations = 0x2030;
constexpr int kUndoPasteForm = 0x2040;

// What the new-form command asks for; the insert record keeps it.
struct NewFormDescription {
    int columns = 0;
    int rows = 0;
    int columnWidth = 0;
    int rowHeight = 0;
    int where = 4;     // FORM_INSERT_BEFORE or FORM_INSERT_AFTER
    int kind = 16;
    int mode = 0;      // of a page header or footer
    int reserved = 0;
    int previousId = -1;   // the form active before, -1 for none
    POINT follower{0, 0};  // the old corner of the form after the new one
};

// What a paste of a form hands the paste record.
struct PasteDescription {
    int id = -1;
    int previousId = -1;
    int where = 4;
    UINT format = 0;
};

// What the find commands ask: mode 0 across the forms, 1 the current form only.
struct FormFindRequest {
    CString text;
    int mode = 0;
    int forward = 1;
};

class CFormList : public ICalcFormList {
public:
    static constexpr int kDocumentTextCount = 24;
    static constexpr int kReservedIntCount = 5;

    CFormList();
    ~CFormList() override;
    CFormList(const CFormList&) = delete;
    CFormList& operator=(const CFormList&) = delete;

    // No forms, no document or view, file role 3, zoom 1.0, version 0001.1000.
    void Reset();
    // Deletes every form and clears the document texts and integers.
    void RemoveAll();
    void DestroyAllForms();
    void ClearDocumentInfo();

    CFormDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CFormDocument* doc) { m_pDocument = doc; }
    IFormHostView* GetView() const { return m_pView; }
    void SetView(IFormHostView* view)
    {
        if (view != m_pView)
            m_inputPanels.Release();
        m_pView = view;
    }
    IFormHostView* DetachView();
    int GetSubKind() const { return m_nSubKind; }
    void SetSubKind(int value) { m_nSubKind = value; }
    int GetFileRole() const { return m_nFileRole; }
    void SetFileRole(int role) { m_nFileRole = role; }
    float GetZoom() const { return m_fZoom; }
    void SetZoom(float zoom) { m_fZoom = zoom; }
    const CString& GetVersion() const { return m_strVersion; }
    int GetFormsRead() const { return m_nFormsRead; }
    // The panes that edit the active unit's binding beside it.
    CFormInputPanels& InputPanels() { return m_inputPanels; }

    // The document's texts D1..D24 (1-based) and integers R1..R5.
    CString& DocumentText(int n) { return m_docTexts[size_t(n - 1)]; }
    const CString& DocumentText(int n) const { return m_docTexts[size_t(n - 1)]; }
    CString& DocumentText(FormText t) { return DocumentText(int(t)); }
    const CString& DocumentText(FormText t) const { return DocumentText(int(t)); }
    int& ReservedInt(int n) { return m_reserved[size_t(n - 1)]; }
    CString m_strText1;   // T1, only stored
    CString m_strText2;   // T2, handed to the forms of an event item
    int m_nEventValue = 0;

    // ---- finding forms ---------------------------------------------------
    BOOL IsEmpty() const { return m_forms.GetCount() == 0; }
    int GetCount() const { return m_forms.GetCount(); }
    CTableForm* GetCurrentForm() const;
    POSITION GetCurrentPosition() const { return m_posCurrent; }
    int GetFormIndex(const CTableForm* form) const;
    CTableForm* GetFormAt(int index) const;
    CTableForm* FindFormById(int id) const;
    POSITION FindFormPosition(int id) const;
    BOOL ContainsForm(const CTableForm* form) const;
    BOOL HasFormsBesidesHeaderFooter() const;
    BOOL HasPageHeader() const;
    BOOL HasPageFooter() const;
    POSITION GetHeadPosition() const { return m_forms.GetHeadPosition(); }
    CTableForm* GetNext(POSITION& pos) const;
    // The smallest id no form of the list uses.
    int NextFreeFormId() const;

    // ---- inserting and removing ---------------------------------------------
    // Puts form before (3) or after (4) the current form, or alone into an
    // empty list, and returns where the caller places it. The forms behind
    // move down by *shift when given, else by height + 10; followerPos gets
    // the old corner of the first form that moved. A negative id takes a new one.
    POINT InsertForm(CDC* dc, CTableForm* form, int where, int height, POINT* followerPos, int id,
                     const int* shift, int activate);
    POINT GetInsertPosition(int where) const;
    // Unlinks and deletes form; nextPos gets the position after it.
    void RemoveForm(CDC* dc, CTableForm* form, POSITION* nextPos);
    // Unlinks form without deleting it (the caller owns it); FALSE when not in the list.
    BOOL DetachForm(CTableForm* form);
    // Deletes the current form and moves the forms behind it up.
    int DeleteCurrentForm(CDC* dc, int recordUndo);
    void DeletePageHeader(CDC* dc, int recordUndo);
    void DeletePageFooter(CDC* dc, int recordUndo);
    // Appends a form read from a file at the end, without layout.
    void AppendReadForm(CTableForm* form) { m_forms.AddTail(form); }
    // A form from the clipboard block of format (the table, regular-table or
    // combined-table format), or from bytes when replaying, inserted where
    // asked and made current. The current form when the format is not a
    // form's or is refused; null when the block is damaged (nothing changes).
    // itemKindWord decides whether the form's field bindings fit the item.
    CTableForm* PasteForm(CDC* dc, const COleDataObject* data, UINT format, int where, int fromBuffer,
                          const BYTE* bytes, int length, int id, int itemKindWord);
    void SetCurrentToFirst();

    // ---- activation ------------------------------------------------------------
    CTableForm* ActivateFormAt(CDC* dc, int x, int y);
    CTableForm* ActivateFormById(CDC* dc, int id, int force);
    CTableForm* ActivateForm(CDC* dc, CTableForm* form, int force);
    CTableForm* ActivateFirstForm(CDC* dc, int force);
    CTableForm* ActivateLastForm(CDC* dc, int force);
    int BeginUpdate(CDC* dc);
    int EndUpdate(CDC* dc);

    // ---- layout -------------------------------------------------------------------
    // Moves the form at pos and all after it down by delta stored pixels.
    void ShiftForms(CDC* dc, POSITION pos, int delta, int repaint);
    void ShiftFormsFromCurrent(CDC* dc, int delta, int repaint);
    void MoveFormsAfterCurrent(CDC* dc, int delta, int repaint);
    void MoveFormsAfterCurrentAndRedraw(CDC* dc, int delta);
    void MoveFormsTo(CDC* dc, POSITION pos, int y);
    void OffsetFormsAfterCurrent(int delta);
    int GetPreviousFormBottom() const;
    CRect GetBoundingRect() const;
    CPoint GetFormsOrigin() const;
    CPoint GetLastFormBottomRight() const;
    void GetFormGaps(std::vector<int>& gaps) const;
    // The extent the forms take on the page; 0 without forms or with a form
    // bound to records or a combined form.
    int GetPageFitExtent(CSize* size) const;
    void UpdateScrollSizes(int flag = 0);
    // The main window's 插入 menu follows the current form (nothing without forms).
    void UpdateInsertMenu();
    void PrepareAllForms(CDC* dc);

    // ---- printing (FormListPrint.cpp) ------------------------------------------------
    // Lays the forms from first to last (-1: the last) out on pages of the
    // page rectangle (printer pixels); the number of pages, or -1 when
    // nothing can be printed.
    int BuildPageLayout(CDC* dc, const RECT* page, CPrintInfo* info, int selectionOnly, int first, int last);
    // Prints the entries of the info's current page into pageRect, again for
    // every further print-repeat copy on a new page; 1, or 0 when a form
    // fails or the page has no entries.
    int PrintPage(CDC* dc, const RECT* pageRect, CPrintInfo* info);
    // On a record page the current form's own bands head and foot the
    // pages (the page-number line without a footer band); otherwise the
    // list's page header and footer forms.
    int GetPageHeaderHeight(CDC* dc);
    int GetPageFooterHeight(CDC* dc, int withExtra);
    void PrintPageHeader(CDC* dc, CPrintInfo* info);
    void PrintPageFooter(CDC* dc, CPrintInfo* info);
    // The current form when the document shows it as a record page, else null.
    CTableForm* GetCombinedPageForm() const;
    // Narrows a selection print to the current form's selected rows; FALSE
    // when they are all empty. Plain forms have no record rows: TRUE.
    BOOL CheckPrintRange();
    // Further pages for a combined form's sub-structure; plain forms add none.
    void AddSubStructurePages(PrintPageEntry* entry, int* page, int firstNewPage);
    // The corner the layout measures from: over the drawn rectangles.
    CPoint GetPrintOrigin() const;
    // The printing hooks the forms receive in list order.
    void PreparePrintingForms(CDC* dc);
    void NotifyLayoutStart(CPrintInfo* info);
    void NotifyLayoutEnd();
    void NotifyPagesLaidOut(CPrintInfo* info);
    void NotifyFormChange(CTableForm* form);
    // The job ended: every form is told (record forms go back to their record).
    void EndPrinting(CPrintInfo* info);
    const std::vector<PrintPageEntry>& GetPageEntries() const { return m_pageEntries; }
    void FreePageEntries() { m_pageEntries.clear(); }

    // ---- drawing and the mouse -----------------------------------------------------
    void DrawAll(CDC* dc, const RECT* clip);
    void InvalidateOutsideForms(CDC* dc);
    // The form's place is painted at the view's next paint: putting a form
    // into the list draws nothing of it.
    void InvalidateForm(CDC* dc, const CTableForm* form);
    // Every form's lines again, after the window background changed.
    void RedrawAllLines(CDC* dc);
    // Only combined forms have tab strips, and this program has none yet.
    void DrawTabStrip(CDC* dc) { (void)dc; }
    void ResetTabStripHover(CDC* dc) { (void)dc; }
    void OnLButtonDown(CDC* dc, UINT flags, int x, int y);
    void OnLButtonDblClk(CDC* dc, UINT flags, int x, int y);
    void OnLButtonUp(CDC* dc, UINT flags, int x, int y);
    void OnRButtonDown(CDC* dc, UINT flags, int x, int y);
    void OnMouseMove(CDC* dc, UINT flags, int x, int y);

    // ---- undo (FormListUndo.cpp) ------------------------------------------------------
    // Builds a form-list record and appends it through the view: 0x2010 with
    // a NewFormDescription (the new form is current), 0x2020 with the
    // distance to the next form (the form to delete is current), 0x2030, and
    // 0x2040 with the pasted data object (source) and a PasteDescription (data).
    // 1, or 0 when building failed; nothing while replaying.
    int RecordUndo(int type, const void* source, const void* data);
    // One step back (forward) in the document's log: a form-list record is
    // replayed here, any other goes to the form whose id its entry names.
    // The form's result (0: refused), else 1.
    int Undo(CDC* dc);
    int Redo(CDC* dc);
    int UndoListRecord(CDC* dc, const BYTE* record);
    // 取消计算: record 0x2030 and remove every calculation of every form.
    int ClearAllCalculations(CDC* dc);
    void RemoveAllCalculations(CDC* dc);
    int RedoListRecord(CDC* dc, const BYTE* record);
    // The form's own storage in memory (no format pool); throws.
    std::vector<BYTE> SaveFormToBuffer(CTableForm* form) const;
    // A form's calculations in memory (throws), and read back onto it.
    std::vector<BYTE> SaveFormCalculations(CTableForm* form);
    void LoadFormCalculations(CTableForm* form, const BYTE* bytes, int length);
    bool WriteCalculationsSnapshot(UndoRecordWriter& w);
    void RestoreCalculationsSnapshot(const BYTE* record, int length);
    // The item kind word pasted forms' bindings are checked against.
    int GetItemKindWord() const;

    // ---- find ------------------------------------------------------------------------
    // 1 when found: the form that holds the text is current.
    int FindText(CDC* dc, const FormFindRequest& request);

    // ---- services for the document -------------------------------------------------
    void ClearAllSelections(CDC* dc);
    void RemoveDeadCalculations();
    // Sets up every form's formula calculations; when a form reported an
    // error, the item's title line goes first among the message details.
    void CheckFormulas(int flag, int kindWord, const CString& itemName);
    CString GetLastFormTableText() const;
    CString GetLastFormSourceText() const;
    // Fills the 788-byte record of a table item's fields and returns the
    // entries' block (empty when there are none).
    std::vector<BYTE> BuildTableSummary(BYTE* summary) const;
    // The view item's block: the generator and source texts, then the view
    // fields; empty, and the length left 0, when there are no view fields.
    std::vector<BYTE> BuildViewSummary(BYTE* summary) const;
    void SerializeAnchorPoints(CArchive& ar);
    CTableForm* FindFlaggedForm() const;
    // An event item's forms carry its name (T2) and operation (D10) in every binding.
    void SetEventBindingTexts();
    void SetGeneratorTexts(const CString& text1, const CString& text2);
    CString GetGeneratorText() const;

    // ---- the Tables file (TablesFile.cpp) ----------------------------------------------
    // 1 after a complete read or write, 0 when the header or version refuses
    // the file. Loading passes kind word 0x8000; throws on damaged data after
    // dropping what was read.
    int Serialize(CArchive& ar, int titleRowFlag, int kindWord, int setActive);
    int SerializeHeader(CArchive& ar);
    // 1 when the file's version is older, -1 newer, 0 the same.
    static int CompareVersions(const char* own, const char* file);
    void SerializeDocumentBlock(CArchive& ar, int* kindWord);
    void SerializeCalculations(CArchive& ar);
    // The document block alone, after its kind word, in a new malloc'd block
    // (the caller frees it); null on failure.
    BYTE* SaveDocumentBlockToBuffer(int kindWord, int* length);
    // Takes the document block back from such a buffer; 0, changing
    // nothing, when the buffer is damaged.
    int LoadDocumentInfoFromBuffer(const BYTE* bytes, int length);

    // ICalcFormList: stored calculations name forms by their place.
    ICalcForm* GetCalcFormAt(int index) override;
    int IndexOfCalcForm(const ICalcForm* form) override;

private:
    void PaintBackgroundForRedraw(CDC* dc, const RECT* logicalClip);
    void InsertFormAgain(CDC* dc, const BYTE* record);
    void RestoreDeletedForm(CDC* dc, const BYTE* record);
    void SetCurrent(POSITION pos);
    CTableForm* CurrentOrNull() const { return m_posCurrent ? FormAt(m_posCurrent) : nullptr; }
    CTableForm* FormAt(POSITION pos) const;
    void DropReadForms(POSITION firstNew);
    int LoadBody(CArchive& ar, int titleRowFlag, int setActive);
    void ReadScreenMetrics(CArchive& ar);
    CTableForm* SwitchCurrentTo(CDC* dc, POSITION pos);
    static POINT ToLogical(CDC* dc, int x, int y);
    // The tool kind and cursor for the pointer resting at `p`.
    void HoverAt(POINT p);
    // The document's active form, else the current one.
    CTableForm* ActiveForm() const;
    const CTableForm* LastBoundForm() const;
    // The plain forms that are neither page header nor footer.
    std::vector<CTableForm*> BodyPlainForms() const;
    void CheckFormulasOneByOne(int* errorShown, int flag);

    std::vector<CString> m_docTexts;
    std::vector<int> m_reserved;
    int m_nFileRole = 3;
    CString m_strVersion;
    float m_fZoom = 1.0f;
    CFormDocument* m_pDocument = nullptr;
    IFormHostView* m_pView = nullptr;
    POSITION m_posCurrent = nullptr;
    CPtrList m_forms{10};
    int m_nSubKind = -1;
    CFormInputPanels m_inputPanels;
    int m_nFormsRead = 0;
    std::vector<PrintPageEntry> m_pageEntries;
    int m_nPrintCursor = 0;
    int m_nNextPrintPage = 1;
};
