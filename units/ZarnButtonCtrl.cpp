/*
 * Draws a push button inside a form's cell and tracks the mouse over it. A press inside the
 * rectangle sets the pressed flag, moves redraw the frame while that flag is set, and the release
 * clears it and reports whether a click happened. The owner must set the rectangle first, since an
 * empty one is neither drawn nor hit. The texts and integers are only stored, copied and cleared
 * here, apart from the caption, which is drawn.
 */
#include "units/ZarnButtonCtrl.h"

#include "platform/core/Archive.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "units/ButtonFrames.h"

IMPLEMENT_DYNCREATE(CZarnButtonCtrl, CObject)

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr int kPressShift = 2;

} // namespace

void CZarnButtonCtrl::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch below must keep this same order, because the archive holds no field
        // names.
        ar << m_strFetchSql << m_strHintSql << m_strCaption << m_strSearchField << m_strWindowTitle << m_nHintColumn
           << m_nCellKey;
        return;
    }
    ar >> m_strFetchSql >> m_strHintSql >> m_strCaption >> m_strSearchField >> m_strWindowTitle >> m_nHintColumn >>
        m_nCellKey;
}

void CZarnButtonCtrl::Draw(CDC* dc, BOOL raised, BOOL erase)
{
    if (!dc || m_rect.IsRectEmpty())
        return;
    if (erase) {
        const RECT wider = {m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1};
        dc->FillSolidRect(&wider, kWhite);
        return;
    }
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CGdiObject* oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
    RECT text = m_rect;
    if (raised) {
        DrawRaisedFrame(dc, m_rect);
    } else {
        DrawSunkenFrame(dc, m_rect);
        // Only the left and top edges move, so the centred caption shifts by half of kPressShift:
        // a rectangle from 0 to 100 has its centre at 50, and from 2 to 100 at 51.
        text.left += kPressShift;
        text.top += kPressShift;
    }
    dc->DrawText(m_strCaption, &text, kCaptionFormat);
    if (oldFont)
        dc->SelectObject(oldFont->GetSafeHandle());
    dc->SetBkMode(oldMode);
}

void CZarnButtonCtrl::OnButtonDown(CDC* dc, UINT, int x, int y)
{
    if (!m_rect.PtInRect(CPoint(x, y)))
        return;
    Draw(dc, FALSE);
    m_bPressed = 1;
}

void CZarnButtonCtrl::OnMouseMove(CDC* dc, UINT, int x, int y)
{
    // Leaving the rectangle raises the button but keeps the press, so moving back in sinks it
    // again.
    if (m_bPressed)
        Draw(dc, !m_rect.PtInRect(CPoint(x, y)));
}

int CZarnButtonCtrl::OnButtonUp(CDC* dc, POINT point)
{
    if (!m_bPressed)
        return 0;
    // The button is raised wherever the release happens; releasing outside gives 0 and so cancels
    // the click.
    Draw(dc, TRUE);
    m_bPressed = 0;
    return m_rect.PtInRect(point) ? 1 : 0;
}

void CZarnButtonCtrl::Clear()
{
    m_strFetchSql.Empty();
    m_strHintSql.Empty();
    m_strCaption.Empty();
    m_strSearchField.Empty();
    m_strWindowTitle.Empty();
    m_nHintColumn = m_nCellKey = 0;
    m_bPressed = 0;
}

void CZarnButtonCtrl::CopyFrom(const CZarnButtonCtrl& other)
{
    m_strFetchSql = other.m_strFetchSql;
    m_strHintSql = other.m_strHintSql;
    m_strCaption = other.m_strCaption;
    m_strSearchField = other.m_strSearchField;
    m_strWindowTitle = other.m_strWindowTitle;
    m_nHintColumn = other.m_nHintColumn;
    m_nCellKey = other.m_nCellKey;
}
