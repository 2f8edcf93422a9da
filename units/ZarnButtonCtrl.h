// CZarnButtonCtrl: a push button drawn in a form's cell. A click opens a
// record-fetching dialog set up from its texts. It follows the mouse: pressed
// while the button went down inside it, a click when released inside.
//
// Stored form (Serialize; texts in the archive's string form, integers int32):
//   fetch SQL, hint SQL, caption, search field, window title, hint column, cell key
// The rectangle and the pressed state are not stored.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"

class CArchive;
class CDC;

class CZarnButtonCtrl : public CObject {
    DECLARE_DYNCREATE(CZarnButtonCtrl)

public:
    CZarnButtonCtrl() = default;

    void Serialize(CArchive& ar) override;
    void SetRect(const RECT& rect) { m_rect = rect; }
    CRect GetRect() const { return m_rect; }
    // erase: fills the rectangle (one pixel more right and below) white.
    void Draw(CDC* dc, BOOL raised, BOOL erase = FALSE);
    void OnButtonDown(CDC* dc, UINT flags, int x, int y);
    void OnMouseMove(CDC* dc, UINT flags, int x, int y);
    // 1 for a click: released inside after a press inside.
    int OnButtonUp(CDC* dc, POINT point);
    int IsPressed() const { return m_bPressed; }
    // Empties the texts and the integers; the rectangle stays.
    void Clear();
    // The texts and the integers; rectangle and pressed state stay.
    void CopyFrom(const CZarnButtonCtrl& other);

    CString m_strFetchSql;
    CString m_strHintSql;
    CString m_strCaption;
    CString m_strSearchField;
    CString m_strWindowTitle;
    int m_nHintColumn = 0;
    int m_nCellKey = 0;

private:
    CRect m_rect;
    int m_bPressed = 0;
};
