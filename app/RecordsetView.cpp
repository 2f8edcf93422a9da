/*
 * Opens a request's statement as a read-only snapshot and paints it as a grid of fixed-size cells,
 * fetching the values when they are painted instead of holding them. OpenRequest fills the column
 * titles and the record count, on which the scroll range, the painting, FindText and GetCellText
 * depend; ResetContents clears them together. Painting and searching move the one shared record
 * set, so they work under CurrentRecordKept, which puts the current record back afterwards. An
 * error while reading leaves a cell empty or the remaining rows unpainted.
 */
#include "app/RecordsetView.h"

#include "dialogs/DlgAppToTable.h"
#include "platform/ui/CmdUI.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/RecordsetBookmark.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CRecordsetView, CScrollView)

namespace {

constexpr UINT IDS_NO_RECORDS = 523; // "本次查询没有返回任何记录。"
constexpr int kTextInset = 3;
constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kTitleBack = RGB(224, 224, 224);

CString Bracketed(CString name)
{
    // Inside brackets a closing bracket has to be doubled: the name a]b comes out as [a]]b].
    // Without this the name would end at its own bracket.
    name.Replace("]", "]]");
    return "[" + name + "]";
}

// A table's request without a statement reads the table's designed fields
// in their order, or all of them when the project designs none.
CString TableStatement(CZarnDoc& doc, const CString& table)
{
    CStringArray names;
    doc.GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    CString list;
    // Fields Name and Age of table T give SELECT [Name],[Age] FROM [T]; with no designed fields
    // the list stays empty and * takes its place.
    for (int i = 0; i < names.GetSize(); ++i)
        list += (i ? "," : "") + Bracketed(names[i]);
    return "SELECT " + (list.IsEmpty() ? CString("*") : list) + " FROM " + Bracketed(table);
}

// Reading rows for the screen moves the record set; the list's current record
// (what printing and the record commands start from) must not follow it.
class CurrentRecordKept {
public:
    explicit CurrentRecordKept(CDaoRecordset& rs) : m_rs(rs)
    {
        try {
            // At BOF or EOF there is no current record to mark, so m_marked stays false and the
            // destructor leaves the position alone. A bookmark that cannot be read ends the same
            // way.
            if (!m_rs.IsBOF() && !m_rs.IsEOF()) {
                m_bookmark = m_rs.GetBookmark();
                m_marked = true;
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    ~CurrentRecordKept()
    {
        if (!m_marked)
            return;
        ReturnToBookmark(m_rs, m_bookmark);
    }
    CurrentRecordKept(const CurrentRecordKept&) = delete;
    CurrentRecordKept& operator=(const CurrentRecordKept&) = delete;

private:
    CDaoRecordset& m_rs;
    COleVariant m_bookmark;
    bool m_marked = false;
};

} // namespace

CRecordsetView::CRecordsetView()
{
    MapCommand(Cmd::kFilePrint, &CRecordsetView::OnFilePrint);
    MapCommand(Cmd::kPrintFromPreview, &CRecordsetView::OnPrintFromPreview);
    MapCommand(Cmd::kFilePrintPreview, &CRecordsetView::OnFilePrintPreview);
    MapCommand(Cmd::kAddTo, &CRecordsetView::OnAddTo);
    MapUpdateUI(Cmd::kAddTo, &CRecordsetView::OnUpdateAddTo);
}

void CRecordsetView::OnUpdateAddTo(CCmdUI* pCmdUI)
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    pCmdUI->Enable(m_pRecordset && doc && doc->IsDatabaseOpen());
}

void CRecordsetView::OnAddTo()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!m_pRecordset || !doc || !doc->IsDatabaseOpen())
        return;
    // The dialog reads on from the list's current record; the list keeps it.
    CurrentRecordKept kept(*m_pRecordset);
    CDlgAppToTable dialog(doc, m_pRecordset.get(), nullptr);
    dialog.DoModal();
}

CRecordsetView::~CRecordsetView() = default;

BOOL CRecordsetView::OpenRequest(CViewRequest& request, BOOL addToHistory)
{
    CWaitCursor wait;
    CMsgBatch batch;
    // The old record set goes first, so a request that fails leaves an empty list and not the
    // previous answer.
    ResetContents();
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    if (!database || database->IsClosed()) {
        AfxMessageBox(CString::FromUtf8("数据库尚未打开，不能查询。"), MB_OK);
        if (doc)
            doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    // The built statement is written into the caller's request, so the history entry and
    // m_strStatement carry the SQL that was really run.
    if (request.m_strSql.IsEmpty() && request.m_nSourceKind == CViewRequest::SOURCE_TABLE
        && !request.m_strSource.IsEmpty())
        request.m_strSql = TableStatement(*doc, request.m_strSource);
    try {
        m_pRecordset.reset(database->OpenRecordset(dbOpenSnapshot, request.m_strSql, dbReadOnly, nullptr, nullptr));
        ReadColumns();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        m_pRecordset.reset();
    } catch (CException* e) {
        e->Delete();
        m_pRecordset.reset();
    }
    if (!m_pRecordset) {
        // ReadColumns may have failed halfway, so titles it had already added are cleared here
        // too. doc cannot be null at this point, since the database came from it.
        ResetContents();
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    m_strStatement = request.m_strSql;
    if (m_nRecordCount == 0)
        CMsgBatch::AddStringId(IDS_NO_RECORDS);
    // The extra row is the title row: 3 columns and 10 records give 240 by 220 pixels. The minimum
    // width of 1 covers a result without fields.
    SetScrollSizes(MM_TEXT, CSize(std::max(1, GetColumnCount() * kColumnWidth), (m_nRecordCount + 1) * kRowHeight),
                   sizeDefault, CSize(kColumnWidth, kRowHeight));
    if (addToHistory) {
        request.m_nKind = CViewRequest::KIND_RECORD_LIST;
        if (request.m_strProjectPath.IsEmpty())
            request.m_strProjectPath = doc->GetDatabaseProjectPath();
        if (request.m_strExtra.IsEmpty())
            request.m_strExtra = doc->GetSetPath();
        doc->AddQueryHistory(request);
        doc->SetMainWindowTitle(request.m_strTitle);
    }
    Invalidate();
    return TRUE;
}

// The field names, and the record count from the last record.
void CRecordsetView::ReadColumns()
{
    for (int i = 0; i < m_pRecordset->GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(i, info);
        m_titles.Add(info.m_strName);
    }
    if (m_pRecordset->IsEOF())
        return;
    // DAO counts only the records visited so far in a snapshot, so the count is complete only
    // after MoveLast. MoveFirst then makes the first record current. An empty record set has
    // returned above, because MoveLast would throw on it.
    m_pRecordset->MoveLast();
    m_nRecordCount = m_pRecordset->GetRecordCount();
    m_pRecordset->MoveFirst();
}

// The rows after the one found last are searched, cell by cell; the row
// found is scrolled to the top. 0 when no row below holds the text (the next
// find starts at the top again).
int CRecordsetView::FindText(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    // Starting at m_nFoundRow + 1 means that a row with several matches is reported once, and that
    // the first search, from -1, begins at row 0.
    for (long row = m_nFoundRow + 1; row < m_nRecordCount; ++row)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetCellText(row, c).Find(text) >= 0) {
                m_nFoundRow = row;
                if (GetSafeHwnd()) {
                    // Row 5 is drawn at 120, one row down because of the titles; scrolling to 5 *
                    // 20 = 100 puts the title strip over 100 to 119 and the found row right under
                    // it.
                    ScrollToPosition(CPoint(GetScrollPosition().x, int(row) * kRowHeight));
                    Invalidate();
                }
                return 1;
            }
    m_nFoundRow = -1;
    return 0;
}

void CRecordsetView::ResetContents()
{
    m_pRecordset.reset();
    m_strStatement.Empty();
    m_titles.RemoveAll();
    m_nRecordCount = 0;
    m_nFoundRow = -1;
    if (GetSafeHwnd()) {
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        Invalidate();
    }
}

CString CRecordsetView::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_titles[column] : CString();
}

CString CRecordsetView::GetCellText(long row, int column) const
{
    if (!m_pRecordset || row < 0 || row >= m_nRecordCount || column < 0 || column >= GetColumnCount())
        return CString();
    // const covers the view only: the shared record set is moved to the row and put back when kept
    // is destroyed, after the text has been built.
    CurrentRecordKept kept(*m_pRecordset);
    try {
        m_pRecordset->SetAbsolutePosition(row);
        return VariantToText(m_pRecordset->GetFieldValue(column));
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
}

// The title row stays at the top while the rows scroll under it, so a
// scroll repaints the whole window rather than moving its pixels.
BOOL CRecordsetView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const BOOL moved = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    if (moved && bDoScroll)
        Invalidate();
    return moved;
}

void CRecordsetView::OnDraw(CDC* pDC)
{
    CRect area;
    pDC->GetClipBox(&area);
    pDC->FillSolidRect(&area, GetSysColor(COLOR_WINDOW));
    if (!m_pRecordset)
        return;
    const CPoint scroll = GetDeviceScrollPosition();
    // With the view scrolled to 50, first is 2: row 1 lies at 40 to 59, wholly under the title
    // strip at 50 to 69, while row 2 shows from 70. last is an exclusive bound and may take in one
    // row more than needed.
    const long first = std::max(0L, long(scroll.y / kRowHeight));
    const long last = std::min(m_nRecordCount, long((area.bottom + kRowHeight - 1) / kRowHeight));
    pDC->SetBkMode(TRANSPARENT);
    // Rows come first because the top one may reach under the title strip, which then paints over
    // it.
    DrawRows(pDC, area, first, last);
    DrawTitles(pDC, CRect(area.left, scroll.y, area.right, scroll.y + kRowHeight));
}

void CRecordsetView::DrawTitles(CDC* pDC, const CRect& area)
{
    pDC->FillSolidRect(&area, kTitleBack);
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen* old = pDC->SelectObject(&pen);
    for (int c = 0; c < GetColumnCount(); ++c) {
        CRect cell(c * kColumnWidth, area.top, (c + 1) * kColumnWidth, area.bottom);
        CRect text(cell.left + kTextInset, cell.top, cell.right - kTextInset, cell.bottom);
        pDC->DrawText(m_titles[c], &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        pDC->MoveTo(cell.right - 1, cell.top);
        pDC->LineTo(cell.right - 1, cell.bottom);
    }
    pDC->MoveTo(area.left, area.bottom - 1);
    pDC->LineTo(area.right, area.bottom - 1);
    pDC->SelectObject(old);
}

// Rows first..last-1 sit one row below their index: the title row is row 0.
void CRecordsetView::DrawRows(CDC* pDC, const CRect& area, long first, long last)
{
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen* old = pDC->SelectObject(&pen);
    CurrentRecordKept kept(*m_pRecordset);
    try {
        // The position is set once and the loop goes on with MoveNext. With nothing to draw it is
        // not set at all, since an empty record set has no row 0.
        if (first < last)
            m_pRecordset->SetAbsolutePosition(first);
        for (long row = first; row < last && !m_pRecordset->IsEOF(); ++row) {
            const int top = int(row + 1) * kRowHeight;
            for (int c = 0; c < GetColumnCount(); ++c) {
                CRect cell(c * kColumnWidth, top, (c + 1) * kColumnWidth, top + kRowHeight);
                if (cell.left > area.right || cell.right < area.left)
                    continue;
                CRect text(cell.left + kTextInset, cell.top, cell.right - kTextInset, cell.bottom);
                pDC->DrawText(VariantToText(m_pRecordset->GetFieldValue(c)), &text,
                              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
                pDC->MoveTo(cell.right - 1, cell.top);
                pDC->LineTo(cell.right - 1, cell.bottom);
            }
            pDC->MoveTo(area.left, top + kRowHeight - 1);
            pDC->LineTo(area.right, top + kRowHeight - 1);
            m_pRecordset->MoveNext();
        }
    } catch (CException* e) {
        e->Delete();
    }
    // This stands after the catch so that the pen is out of the DC on both paths before it is
    // destroyed.
    pDC->SelectObject(old);
}
