// What a unit asks of the form view that shows it. The view implements this
// beside its window class; a unit whose owner window is no such view works at
// zoom 1.0 with no document.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class IUnitHostDocument;
class CRgn;
class CScrollBar;
class CString;

class IUnitHostView {
public:
    virtual ~IUnitHostView() = default;
    // The zoom of the shown document (1.0 = 100 %).
    virtual float GetUnitZoom() const = 0;
    virtual IUnitHostDocument* GetUnitDocument() const { return nullptr; }
    // The view's focus flag: carets are made only while it is set.
    virtual BOOL HasUnitFocus() const = 0;
    // The tool bar's font boxes: the text of the size (163) or width (164)
    // box, and the face the name box selects. Only a box that differs changes.
    virtual void ShowFontBoxText(UINT box, const CString& text) { (void)box; (void)text; }
    virtual void ShowFontBoxFace(const char* face) { (void)face; }
    // The view's own clip region, selected again after a clip path; null for none.
    virtual CRgn* GetUnitClipRgn() const { return nullptr; }
    // Scrolls the view by an amount in device pixels (its rulers follow) so
    // that the caret or a dragged point shows; the amount actually scrolled.
    virtual CSize ScrollUnitView(CSize amount) { (void)amount; return CSize(0, 0); }
    // Appends a unit's undo record to the document's log (the caller keeps
    // its block); 0 when nothing could be stored.
    virtual int PushUndoData(const void* record, int length) { (void)record; (void)length; return 0; }
    // The view's two scroll bars for pictures larger than their unit, shared
    // by the picture units of its forms; null when the view has none.
    virtual CScrollBar* GetPictureScrollBar(BOOL vertical) const { (void)vertical; return nullptr; }
};
