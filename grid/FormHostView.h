// What a form asks of the view that shows it. The form view implements this
// beside its window class; the form never includes the view's own header.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CDC;
class CRgn;
class CScrollBar;
class CStringList;
class CTableForm;
class CWnd;
class CFormDocument;
class CFormList;
class IUndoLogAccess;

class IFormHostView {
public:
    virtual ~IFormHostView() = default;

    // The window of the form's device contexts and of its units' carets.
    virtual CWnd* GetFormWnd() = 0;
    // The document the view shows; null for none.
    virtual CFormDocument* GetFormDocument() { return nullptr; }
    // Paints a rectangle with the document's window background, or white.
    virtual void PaintWindowBackground(CDC* dc, const RECT& rect) = 0;
    // The view's own clip region, selected again after a clip path; null for none.
    virtual CRgn* GetFormClipRgn() { return nullptr; }
    // Whether the view is the active view of the main window's active child.
    virtual BOOL IsActiveFormView() { return TRUE; }
    // The main window's 插入 menu shows the version for the current form:
    // that of record-bound forms or that of the others.
    virtual void ShowInsertMenuFor(BOOL boundForm) { (void)boundForm; }
    // The bottom of the last form of the document's form list; 0 for none.
    virtual int GetLastFormBottom() { return 0; }
    // Lays the document's forms out again after a form changed its size.
    virtual void RelayoutDocumentForms() {}
    // The extent of the forms of the document (displayed pixels); the view
    // sets its scroll sizes from it.
    virtual void SetFormExtent(SIZE extent) { (void)extent; }
    // Scrolls the view to a position and moves its rulers along (Page keys).
    virtual void ScrollAndSyncRulers(POINT position) { (void)position; }
    // Scrolls the view by an amount in device pixels; the amount scrolled.
    virtual CSize ScrollFormView(CSize amount) { (void)amount; return CSize(0, 0); }
    // The view's scroll extent (device pixels) and the primary screen's size,
    // which the growth of a form is checked against.
    virtual CSize GetScrollExtent() { return CSize(0, 0); }
    virtual CSize GetScreenExtent() { return CSize(0, 0); }
    // The forms after this one move down by a stored distance (up when
    // negative), and what no form covers is painted again.
    virtual void MoveFormsBelow(CTableForm* form, int delta) { (void)form; (void)delta; }
    virtual void InvalidateOutsideForms() {}
    // Appends an undo record to the document's log (the caller keeps its
    // block); 0 when nothing could be stored.
    virtual int PushUndoData(const void* record, int length) { (void)record; (void)length; return 0; }
    // The document's undo log; null without a document.
    virtual IUndoLogAccess* GetUndoLog() { return nullptr; }
    // The document's forms; null without a document.
    virtual CFormList* GetDocumentFormList() { return nullptr; }
    // Shows a text in the main window's second status-bar pane (the size of
    // the active cell).
    virtual void SetStatusPaneText(const char* text) { (void)text; }
    // The stored bottom of the form above the current one; -1 for none.
    virtual int GetPreviousFormBottom() { return -1; }
    // The scroll bar a record-bound form places beside its rows: the form's
    // own (alt 0) or that of sub-structure and inner forms (alt 1); null when
    // the view has none.
    virtual CScrollBar* GetRecordScrollBar(int alt) { (void)alt; return nullptr; }
    // The drop-down button at the right end of the edited cell (a logical
    // rectangle): the calendar's, or the choice list's with its values (the
    // view keeps them only while the button shows); with dropDown the list
    // or the calendar opens at once.
    virtual void ShowCellDropDown(const RECT& cell, CStringList* values, BOOL dropDown, BOOL calendar)
    {
        (void)cell, (void)values, (void)dropDown, (void)calendar;
    }
    // An open list or calendar answers TRUE; otherwise the drop-down buttons
    // are hidden and the answer is whether one was shown.
    virtual BOOL IsInputSpinActive() { return FALSE; }
};
