/*
 * Drives the record-hint popup from request to pick. ShowForUnit and ShowForRecordList note who
 * asked, build a read-only request and pass it to OpenOrKeep, which borrows the asker's database,
 * opens the grid and places the window. PickRecord later uses the noted owner to decide whether
 * the record goes to a record list or to a form. HidePopup stores the layout, closes the records
 * and gives up the database, so the next request has to open again. The grid and document exist
 * only between OnCreate and OnDestroy, so the public calls that use them test m_pGrid first.
 */
#include "recview/RecSelCtrl.h"

#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/RegularForm.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/View.h"
#include "recview/RecViewForSelCtrl.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char kHintTitle[] = "───★☆ 记录提示 ☆★───";

CFont* HintTitleFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

CRect DesktopWorkArea()
{
    // The full screen is the starting value, so it remains the result if GetWorkArea leaves the
    // rectangle untouched.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWorkArea(&area);
    return CRect(area);
}

RecSelCtrlMaker& InstalledMaker()
{
    // A function-local static is built on first use, so installing a maker during start-up does
    // not depend on the order in which globals are initialised.
    static RecSelCtrlMaker maker;
    return maker;
}

} // namespace

// Returns the maker that was installed before, so a caller can put it back afterwards.
RecSelCtrlMaker SetRecSelCtrlMaker(RecSelCtrlMaker maker) { return std::exchange(InstalledMaker(), std::move(maker)); }

// Calling an empty std::function would throw, hence the test before the call.
CRecSelCtrl* GetMainRecSelCtrl() { return InstalledMaker() ? InstalledMaker()() : nullptr; }

CRecSelCtrl::CRecSelCtrl() = default;

// The window has to go while this class's destructor runs: later, virtual calls would no longer
// reach this OnDestroy.
CRecSelCtrl::~CRecSelCtrl() { Destroy(); }

BOOL CRecSelCtrl::CreatePopup()
{
    // Qt has no children of the desktop: a frameless tool window that never
    // takes the focus stands in for one, so typing stays in the form.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, nullptr,
                    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, kWidth, kHeight), nullptr, kPopupId);
}

int CRecSelCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pDoc = new CZarnDoc;
    // The document goes with its last view, which is why OnDestroy only drops the pointers to grid
    // and document and deletes neither.
    m_pDoc->m_bAutoDelete = TRUE;
    auto* grid = new CRecViewForSelCtrl;
    CCreateContext context;
    context.m_pCurrentDoc = m_pDoc;
    if (!grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL, GridRect(), this,
                      kGridId, &context)) {
        delete grid;
        delete m_pDoc;
        m_pDoc = nullptr;
        return -1;
    }
    // Set only once the grid has its window; an OnSize that comes earlier finds null and leaves
    // the grid alone.
    m_pGrid = grid;
    return 0;
}

void CRecSelCtrl::OnDestroy()
{
    // The grid writes its layouts as its window goes; the database stays
    // the project's.
    if (m_pGrid)
        m_pGrid->StoreLayout();
    // The database is borrowed from the asker's document, so it is detached before the popup's own
    // document can go.
    if (m_pDoc)
        m_pDoc->DetachDatabase();
    m_pDatabase = nullptr;
    m_pGrid = nullptr;
    m_pDoc = nullptr;
    m_bClosed = 1;
    CWnd::OnDestroy();
}

void CRecSelCtrl::Destroy()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// The client area less the title band and margins: a 400 by 200 client gives (4, 20, 396, 196).
// The max calls keep the rectangle from turning inside out when the client is smaller than its
// margins.
CRect CRecSelCtrl::GridRect() const
{
    CRect client(0, 0, kWidth, kHeight);
    if (GetSafeHwnd())
        GetClientRect(&client);
    return CRect(kMarginLeft, kTitleBand, std::max(kMarginLeft, int(client.right) - kMarginRight),
                 std::max(kTitleBand, int(client.bottom) - kMarginBottom));
}

void CRecSelCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_rcTitle.SetRect(0, 0, cx, kTitleBand);
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(GridRect());
}

void CRecSelCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // OnEraseBkgnd reports the background as done without painting, so this fill is what covers
    // the old pixels.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CFont* old = dc.SelectObject(HintTitleFont());
    dc.SetBkMode(TRANSPARENT);
    const CString title = CString::FromUtf8(kHintTitle);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    CRect band(0, 0, client.Width(), kTitleBand);
    // The title is drawn twice, light first and then dark one pixel down and right, which gives it
    // an engraved look.
    dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(title, title.GetLength(), &band, format);
    band.OffsetRect(1, 1);
    dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    dc.DrawText(title, title.GetLength(), &band, format);
    dc.SelectObject(old);
}

void CRecSelCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (!m_rcTitle.PtInRect(point))
        return;
    // The drag point is kept in screen coordinates because client coordinates shift along with the
    // window being dragged.
    ClientToScreen(&point);
    m_ptDrag = point;
    SetCapture();
}

void CRecSelCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_ptDrag.x < 0 || CWnd::GetCapture() != this)
        return;
    ClientToScreen(&point);
    CRect window;
    GetWindowRect(&window);
    // Moves by the distance since the last mouse message and then takes the new point as the base:
    // a pointer going from x 500 to 512 shifts the window by 12.
    window.OffsetRect(point.x - m_ptDrag.x, point.y - m_ptDrag.y);
    m_ptDrag = point;
    SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRecSelCtrl::OnLButtonUp(UINT, CPoint)
{
    if (m_ptDrag.x < 0)
        return;
    m_ptDrag = CPoint(-1, -1);
    ReleaseCapture();
}

// With a work area of 1200 by 768, an anchor at left 900, top 680, bottom 700 would need 1300 and
// 900, so the popup goes to left 800 and top 480. The final max calls come last so that, when
// space is short, the top left corner with the title band stays inside.
CRect CRecSelCtrl::PlaceRect(const CRect& anchor, const CRect& workArea)
{
    int left = anchor.left;
    int top = anchor.bottom;
    if (left + kWidth > workArea.right)
        left = workArea.right - kWidth;
    if (top + kHeight > workArea.bottom)
        top = anchor.top - kHeight;
    left = std::max(left, int(workArea.left));
    top = std::max(top, int(workArea.top));
    return CRect(left, top, left + kWidth, top + kHeight);
}

// Does nothing without records, so a hint that finds none leaves a hidden popup hidden. Both the
// positioning and SW_SHOWNA avoid activation, which keeps the typing in the asker's window.
void CRecSelCtrl::PlaceNear(const CRect& screen)
{
    if (!m_pGrid || !m_pGrid->HasRecords())
        return;
    const CRect place = PlaceRect(screen, DesktopWorkArea());
    SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNA);
}

int CRecSelCtrl::IsVisible() { return GetSafeHwnd() && IsWindowVisible(); }

void CRecSelCtrl::UseDatabase(CZarnDoc* doc)
{
    IProjectDatabase* database = doc->GetDatabase();
    // The open records belong to the old database, so they are closed before it is detached.
    // MarkReopen makes the grid open again even when the SQL text is the same.
    if (m_pDoc->GetDatabase() != database) {
        m_pGrid->CloseRecordset();
        m_pGrid->MarkReopen();
        m_pDoc->DetachDatabase();
        m_pDoc->SetDatabase(database);
    }
    m_pDatabase = database;
    // Set even when the database is unchanged, since another document may be asking through the
    // same one.
    m_pGrid->SetRightsDoc(doc);
}

// While the popup is visible with the same database and SQL, typing further only repositions the
// grid and does not run the query again. A popup that is already visible stays where it is. The
// closing test also catches a new query without records in a visible popup; the callers then hide
// it.
BOOL CRecSelCtrl::OpenOrKeep(CViewRequest& request, CZarnDoc* doc, int kind, const CString& source,
                             const CRect& screen)
{
    const BOOL wasVisible = IsVisible();
    if (!(wasVisible && m_pDatabase == doc->GetDatabase() && m_pGrid->GetCurrentSql() == request.m_strSql)) {
        UseDatabase(doc);
        if (!m_pGrid->OpenForHint(request, kind, source))
            return FALSE;
        if (!wasVisible)
            PlaceNear(screen);
    }
    return m_pGrid->HasRecords() && IsVisible();
}

int CRecSelCtrl::ShowForUnit(const RecordHintRequest& hint)
{
    if (!m_pGrid || !hint.doc || !hint.doc->GetDatabase() || hint.sql.IsEmpty())
        return 0;
    // A null owner sends the pick to the form. The two lists run in parallel: the value of source
    // field i goes to target column i.
    m_pOwnerList = nullptr;
    m_pickFields.Copy(hint.sourceFields);
    m_pickColumns = hint.targetColumns;
    CViewRequest request;
    request.m_nKind = CViewRequest::KIND_RECORD_LIST;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_nOpenOptions = CViewRequest::OPEN_READ_ONLY;
    request.m_strSql = hint.sql;
    request.m_strSource = hint.sql;
    if (!OpenOrKeep(request, hint.doc, hint.sourceKind, hint.sourceText, hint.screen)) {
        HidePopup();
        return 0;
    }
    if (!hint.positionField.IsEmpty())
        m_pGrid->PositionOnValue(hint.positionField, hint.value);
    return 1;
}

int CRecSelCtrl::ShowForRecordList(CZarnDoc* doc, const CString& sql, const CString& field, const COleVariant& value,
                                   const CRect& screen, IRecordHintTaker* owner)
{
    if (!m_pGrid || !doc || !doc->GetDatabase() || sql.IsEmpty())
        return 0;
    // The owner is not owned here; it has to stay alive until HidePopup or another request
    // replaces the pointer.
    m_pOwnerList = owner;
    m_pickFields.RemoveAll();
    m_pickColumns.clear();
    CViewRequest request;
    request.m_nKind = CViewRequest::KIND_RECORD_LIST;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_nOpenOptions = CViewRequest::OPEN_READ_ONLY;
    request.m_strSql = sql;
    request.m_strSource = sql;
    if (!OpenOrKeep(request, doc, CViewRequest::SOURCE_TYPED_SQL, sql, screen)) {
        HidePopup();
        return 0;
    }
    if (!field.IsEmpty())
        m_pGrid->PositionOnValue(field, value);
    return 1;
}

// Leaves the popup open; hiding it is up to the caller. The argument is not used.
void CRecSelCtrl::PickRecord(int)
{
    if (!m_pGrid || !m_pGrid->HasRecords())
        return;
    if (m_pOwnerList) {
        m_pOwnerList->TakeRecordValues(*m_pGrid);
        return;
    }
    CRegularForm* form = RecordHintOwnerForm();
    std::vector<COleVariant> values;
    if (form && m_pGrid->GetCurrentValues(m_pickFields, values))
        form->FillRowFromHint(m_pickColumns, values);
}

// The order matters: StoreLayout does nothing once the recordset is closed, so it runs before
// CloseGridRecordset. Forgetting the owner list last keeps a later pick from reaching a list that
// no longer asks.
void CRecSelCtrl::HidePopup()
{
    if (!m_pGrid)
        return;
    if (IsVisible())
        ShowWindow(SW_HIDE);
    m_pGrid->StoreLayout();
    m_pGrid->MarkReopen();
    // Hidden, it holds no records of a database that may close.
    CloseGridRecordset();
    m_pOwnerList = nullptr;
}

void CRecSelCtrl::CloseGridRecordset()
{
    if (m_pGrid)
        m_pGrid->CloseRecordset();
    if (m_pDoc)
        m_pDoc->DetachDatabase();
    m_pDatabase = nullptr;
}

void CRecSelCtrl::AcceptCurrent() { PickRecord(0); }

// The popup takes no focus, so its keys arrive at the asker and are handed to the grid by a direct
// call instead of a window message.
void CRecSelCtrl::KeyToGrid(UINT key)
{
    if (m_pGrid && m_pGrid->GetRecordset())
        m_pGrid->OnKeyDown(key, 1, 0);
}

void CRecSelCtrl::PageUp() { KeyToGrid(VK_PRIOR); }
void CRecSelCtrl::PageDown() { KeyToGrid(VK_NEXT); }
void CRecSelCtrl::MoveUp() { KeyToGrid(VK_UP); }
void CRecSelCtrl::MoveDown() { KeyToGrid(VK_DOWN); }
