// The combined form's layout from its template: the bands taken out, the
// per-form offsets, heights and pictures, the columns, the tab mode and the
// visible rows.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/FormTabStrip.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "grid/UnitColumnLists.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Wnd.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <new>

namespace {

// Message resource ids, each passed to AfxMessageBox in the methods below.
constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr UINT kIdsVisibleTooHigh = 345;
constexpr UINT kIdsFormTooLong = 119;
// Room beside and below a template form's picture for its outer lines.
constexpr int kOuterLineRoom = 4;

CRect FormRectOf(const CTableForm* form)
{
    CRect r;
    form->GetFormRect(&r);
    return r;
}

// A regular form shows in its record area; a plain form in its whole rectangle.
CRect ShownRectOf(CTableForm* form)
{
    if (auto* regular = dynamic_cast<CRegularForm*>(form); regular && CCombinedForm::IsRegularTemplateKind(form->GetKind()))
        return regular->GetRecordAreaBounds();
    return FormRectOf(form);
}

// Each rectangle takes four entries, so number i starts at 4 * i. A negative edge is stored as a
// UINT and comes back through int().
void AppendRectTo(CUIntArray& to, const CRect& r)
{
    to.Add(UINT(r.left));
    to.Add(UINT(r.top));
    to.Add(UINT(r.right));
    to.Add(UINT(r.bottom));
}

} // namespace

// Takes ownership of the list. The bytes are stored before the list is tested, so they survive a
// template that could not be loaded.
BOOL CCombinedForm::TakeTemplate(CFormList* list, const BYTE* bytes, int length)
{
    ClearLayout();
    if (bytes && length > 0)
        m_templateBytes.assign(bytes, bytes + length);
    if (!list) {
        // The form keeps its stored bytes and works without columns.
        AfxMessageBox(kIdsTemplateFailed, MB_OK);
        m_bNoColumns = 1;
        return FALSE;
    }
    m_pTemplate.reset(list);
    // Bands go first: BuildLayout gives heights, offsets and columns to whatever is still in the
    // list, and a band left there would become part of each record.
    TakePageBands();
    BuildLayout(nullptr, 0);
    return TRUE;
}

// Moves a page band from either end of the template into its own pointer, with its gap to the
// neighbouring form. A band at the other end from its usual place (a footer first, a header last)
// gets gap 0.
void CCombinedForm::TakePageBands()
{
    if (!m_pTemplate || m_pTemplate->IsEmpty())
        return;
    m_nTemplateLeft = m_pTemplate->GetBoundingRect().left;
    auto take = [this](CTableForm* form, int gap) {
        if (form == m_pTemplate->GetFormAt(0))
            ++m_nBandsBefore;
        // Detached before a band pointer takes it, so that the list and the band never both own
        // the form.
        m_pTemplate->DetachForm(form);
        if (form->IsPageHeader()) {
            m_pHeaderBand.reset(form);
            m_nHeaderGap = gap;
        } else {
            m_pFooterBand.reset(form);
            m_nFooterGap = gap;
        }
    };
    // Both are fetched before anything is detached, because the gap is measured to the second
    // form: a header ending at 40 above a form starting at 52 gives 12.
    CTableForm* first = m_pTemplate->GetFormAt(0);
    CTableForm* second = m_pTemplate->GetFormAt(1);
    if (first->IsPageFooter())
        take(first, 0);
    else if (first->IsPageHeader())
        take(first, second ? FormRectOf(second).top - FormRectOf(first).bottom : 0);
    if (m_pTemplate->IsEmpty())
        return;
    // Counted afresh, since taking the first form shortened the list. A second footer or header
    // stays in the list as an ordinary form.
    const int lastIndex = m_pTemplate->GetCount() - 1;
    CTableForm* last = m_pTemplate->GetFormAt(lastIndex);
    CTableForm* before = m_pTemplate->GetFormAt(lastIndex - 1);
    if (last->IsPageFooter() && !m_pFooterBand)
        take(last, before ? FormRectOf(last).top - FormRectOf(before).bottom : 0);
    else if (last->IsPageHeader() && !m_pHeaderBand)
        take(last, 0);
}

// Adds one entry per form, also for a regular form, whose entry has no DC or bitmap because it
// draws itself per row. The entries thus keep the template's form order.
void CCombinedForm::MakeCache(CTableForm* form, const CRect& rect, CDC* screen)
{
    TemplateFormCache cache;
    // The form's right and bottom outer lines are drawn on its edges, just
    // outside its rectangle: the picture keeps room for them.
    cache.rect = CRect(0, 0, rect.Width() + kOuterLineRoom, rect.Height() + kOuterLineRoom);
    if (!IsRegularTemplateKind(form->GetKind())) {
        cache.dc = std::make_unique<CDC>();
        cache.dc->CreateCompatibleDC(screen);
        cache.bitmap = std::make_unique<CBitmap>();
        cache.bitmap->CreateCompatibleBitmap(screen, std::max(1, int(cache.rect.Width())),
                                             std::max(1, int(cache.rect.Height())));
        // The bitmap the DC came with is kept, as GDI cannot delete a bitmap that is still
        // selected into a DC.
        cache.replaced = cache.dc->SelectObject(cache.bitmap.get());
        cache.dc->FillSolidRect(&cache.rect, GetSysColor(COLOR_WINDOW));
    }
    m_caches.push_back(std::move(cache));
}

// Works in two passes: the first measures the forms where the template put them, the second moves
// them to the origin. Forms at 10 to 60 and 70 to 100 give heights 50 and 30, gaps 0 and 10 and a
// total of 90; with spacing 5 a row is 95 high.
int CCombinedForm::BuildLayout(const CStringArray* fieldNames, int flags)
{
    m_bTabMode = 0;
    m_bTabEligible = 1;
    const int count = m_pTemplate ? m_pTemplate->GetCount() : 0;
    CRect bounds;
    int previousBottom = 0;
    for (int i = 0; i < count; ++i) {
        const CRect r = FormRectOf(m_pTemplate->GetFormAt(i));
        m_aFormHeights.Add(UINT(r.Height()));
        m_aFormGaps.Add(UINT(i == 0 ? 0 : r.top - previousBottom));
        if (i == 0) {
            bounds = r;
        } else {
            bounds.left = std::min(bounds.left, r.left);
            bounds.right = std::max(bounds.right, r.right);
            // The bottom is simply the latest form's, not a maximum, so the list must run from top
            // to bottom.
            bounds.bottom = r.bottom;
        }
        previousBottom = r.bottom;
    }
    m_rcTemplate = bounds;
    m_nTemplateWidth = bounds.Width();
    rd->m_nRowHeight = m_nSpacing + bounds.Height();
    try {
        for (int i = 0; i < count; ++i) {
            CTableForm* form = m_pTemplate->GetFormAt(i);
            const CRect r = ShownRectOf(form);
            // One regular form, or one form without a label, rules out tabs for the whole
            // template.
            if (IsRegularTemplateKind(form->GetKind()) || form->GetLabelName().IsEmpty())
                m_bTabEligible = 0;
            const CPoint offset(r.left - bounds.left, r.top - bounds.top);
            // x goes in the low word and y in the high word: (12, 60) becomes 0x003C000C.
            // GetInnerRecordArea reads the left edge back from the low word.
            m_aFormOffsets.Add(DWORD(WORD(offset.x)) | (DWORD(WORD(offset.y)) << 16));
            AppendRectTo(m_aFormRects, r - bounds.TopLeft());
            // Moved only after its rectangle was recorded. PlaceInnerForm counts on this start at
            // (0, 0) when it first shifts a form into a row.
            form->OffsetForm(POINT{-r.left, -r.top});
            MakeCache(form, r, d->m_pDC);
        }
    } catch (const std::bad_alloc&) {
        // The pictures made so far are freed and the user is told, then the same exception goes on
        // to the caller, so the columns are not built.
        FreeCaches();
        AfxMessageBox(kIdsOutOfMemory, MB_OK);
        throw;
    } catch (CException* e) {
        FreeCaches();
        AfxMessageBox(dynamic_cast<CMemoryException*>(e) ? kIdsOutOfMemory : kIdsUnknownException, MB_OK);
        throw;
    }
    m_rcTemplate.OffsetRect(-bounds.left, -bounds.top);
    // Needs the form rectangles from the loop above, which give a regular form's column its size.
    BuildColumns(fieldNames, flags);
    EnterTabModeIfEligible(nullptr);
    return 1;
}

// Turns each unit of a plain form into a column. The column arrays grow together, one entry per
// unit, while the per-form arrays get one entry, even if the form has no units.
void CCombinedForm::CollectPlainFormColumns(CTableForm* form, int index)
{
    CPtrArray units, companions;
    CUIntArray cellRects;
    UnitColumnLists lists;
    lists.units = &units;
    lists.companions = &companions;
    // The unit's own rectangle lies inside the cell's lines, which the picture keeps.
    lists.unitRects = &cellRects;
    auto lookups = std::make_unique<CStringList>(10);
    lists.sources = lookups.get();
    std::vector<SubStructDesign> details;
    CUIntArray detailOrigins;
    lists.subStructForms = &details;
    lists.subStructOrigins = &detailOrigins;
    form->CollectUnitColumns(GetColumnCount(), lists, 0);
    // Sub-structures wait here with their form's index; BuildColumns adds their columns after
    // those of all the forms.
    for (SubStructDesign& design : details)
        m_pendingDetails.emplace_back(index, std::move(design));
    m_lookupLists.push_back(std::move(lookups));
    int plainColumns = 0;
    // Bindings number the plain columns only. With two plain columns and a regular form before it,
    // a form with two units gives the bindings 0, 1, -1, 2, 3.
    for (int c = 0; c < GetColumnCount(); ++c)
        if (int(m_aColumnBinding[c]) >= 0)
            ++plainColumns;
    for (int k = 0; k < units.GetSize(); ++k) {
        m_aColumnUnits.Add(units[k]);
        m_aColumnDrawUnits.Add(companions[k]);
        m_aColumnBinding.Add(UINT(plainColumns + k));
        const CRect cell{int(cellRects[4 * k]), int(cellRects[4 * k + 1]), int(cellRects[4 * k + 2]),
                         int(cellRects[4 * k + 3])};
        // Relative to the form: a row places the form, and with it the cell.
        AppendRectTo(m_aColumnRects, cell);
        AppendRectTo(m_aColumnInitialRects, cell);
    }
    m_aFormColumnCounts.Add(UINT(units.GetSize()));
    m_aFormKinds.Add(UINT(form->GetKind()));
    // A plain form has no shared blank cell; the empty entry keeps this list in step with the
    // forms.
    m_formBlocks.push_back(nullptr);
}

// A regular form is a single column without units, whose cell holds the inner form's rows.
void CCombinedForm::AddRegularFormColumn(CTableForm* form)
{
    // An inner form: its rows and record set belong to the cells it shows.
    form->SetInnerForm(1);
    // Each earlier form added one count, so the size is this form's index. It must be read before
    // this form's own count is added.
    const int index = m_aFormColumnCounts.GetSize();
    m_lookupLists.push_back(std::make_unique<CStringList>(10));
    // The blank cell shared by rows that have no record yet. IsBlankInnerCell recognises it, so
    // that leaving the form does not save into it.
    m_formBlocks.push_back(std::make_unique<CContentBlock>(1, nullptr));
    m_aColumnUnits.Add(nullptr);
    m_aColumnDrawUnits.Add(nullptr);
    // GetInnerFormOfColumn takes -1 as the mark of an inner form's column.
    m_aColumnBinding.Add(UINT(-1));
    const int i = 4 * index;
    const CRect r{0, 0, int(m_aFormRects[i + 2]) - int(m_aFormRects[i]),
                  int(m_aFormRects[i + 3]) - int(m_aFormRects[i + 1])};
    AppendRectTo(m_aColumnRects, r);
    AppendRectTo(m_aColumnInitialRects, r);
    m_aFormColumnCounts.Add(1);
    m_aFormKinds.Add(UINT(FORM_KIND_REGULAR));
}

int CCombinedForm::BuildColumns(const CStringArray* fieldNames, int flags)
{
    (void)fieldNames;
    (void)flags;
    const int count = m_pTemplate ? m_pTemplate->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        CTableForm* form = m_pTemplate->GetFormAt(i);
        // Each form is prepared at zoom 1 before its units are collected.
        form->PrepareForDisplay(d->m_pView, 1.0f, d->m_pDC);
        if (IsRegularTemplateKind(form->GetKind()))
            AddRegularFormColumn(form);
        else
            CollectPlainFormColumns(form, i);
    }
    // Added last, so the template forms' columns keep their places at the front.
    AddDetailColumns();
    m_bNoColumns = GetColumnCount() == 0;
    ExportTemplateCalculations();
    return 1;
}

// With tabs the forms share one place, so a row is as high as the tallest form instead of their
// sum. Heights 50 and 30 with gap 10 and spacing 5 bring the row from 95 down to 55.
void CCombinedForm::EnterTabModeIfEligible(CDC* dc)
{
    const int count = m_pTemplate ? m_pTemplate->GetCount() : 0;
    // Entering twice would overwrite the saved stacked height with the tab height.
    if (count < 2 || m_bTabMode || !m_bTabEligible)
        return;
    int widest = 0, tallest = 0;
    for (int i = 0; i < count; ++i) {
        const int f = 4 * i;
        widest = std::max(widest, int(m_aFormRects[f + 2]) - int(m_aFormRects[f]));
        tallest = std::max(tallest, int(m_aFormHeights[i]));
    }
    m_nSavedRowHeight = rd->m_nRowHeight;
    rd->m_nRowHeight = tallest + m_nSpacing;
    // The gap below the last row is not part of the area, hence the spacing taken off once.
    if (d->m_bLatticeReady)
        rd->m_nAreaHeight = GetVisibleLineCount() * rd->m_nRowHeight - m_nSpacing;
    if (!m_pTabStrip) {
        CStringArray labels;
        for (int i = 0; i < count; ++i)
            labels.Add(m_pTemplate->GetFormAt(i)->GetLabelName());
        m_pTabStrip = std::make_unique<CFormTabStrip>(this, labels, widest, m_rcTemplate.left, m_rcTemplate.top);
        m_nCurrentTab = 0;
    }
    m_bTabMode = 1;
    if (dc)
        RedrawForm(dc, nullptr, 1);
}

// Limits the rows to about two screen heights. 100 rows of 40 with spacing 5 on a screen 1080 high
// need 3995, above 2160, so 2160 / 40 = 54 remain. The answer is at least 1, also for a zero or
// negative request.
int CCombinedForm::FitVisibleRows(int rows, int rowHeight, int spacing, int screenHeight, int* shrunk)
{
    *shrunk = 0;
    // Widened before multiplying, since a large row count times the height could overflow an int.
    const long long visible = (long long)rows * rowHeight - spacing;
    if (rowHeight > 0 && visible > 2LL * screenHeight) {
        *shrunk = 1;
        rows = std::max(1, 2 * screenHeight / rowHeight);
    }
    return std::max(1, rows);
}

// The argument counts lines, while the stored visible rows count records: 3 lines with 2 records
// each give 6.
int CCombinedForm::SetVisibleRows(int rows, int redraw)
{
    int shrunk = 0;
    rows = FitVisibleRows(rows, rd->m_nRowHeight, m_nSpacing, GetSystemMetrics(SM_CYSCREEN), &shrunk);
    if (shrunk)
        AfxMessageBox(kIdsVisibleTooHigh, MB_OK);
    const int visible = rows * rd->m_nRowHeight - m_nSpacing;
    // Tested before any member changes, so a refusal leaves the form as it was.
    if (d->m_origin.y + visible >= kFormBottomLimit) {
        AfxMessageBox(kIdsFormTooLong, MB_OK);
        return 0;
    }
    rd->m_nRowLimit = kRowLimit;
    rd->m_nVisibleRows = rows * std::max(1, GetRecordsPerLine());
    rd->m_nAreaHeight = visible;
    GetFirstRowBlock();
    InitCurrentCell();
    d->m_bLatticeReady = 1;
    if (redraw && d->m_pDC)
        RedrawForm(d->m_pDC, nullptr, 1);
    return 1;
}

int CCombinedForm::LayoutRecordRows(int height)
{
    // The spacing is added because the last row needs no gap below it: a height of 190 with rows
    // of 65 and spacing 5 gives 195 / 65 = 3, where 190 / 65 would give 2. One row is kept even
    // when none fits.
    const int rows = rd->m_nRowHeight > 0 ? std::max(1, (height + m_nSpacing) / rd->m_nRowHeight) : 1;
    rd->m_nVisibleRows = rows * std::max(1, GetRecordsPerLine());
    rd->m_nAreaHeight = rd->m_nRowHeight * rows - m_nSpacing;
    return rd->m_nVisibleRows;
}

void CCombinedForm::SetRowSpacing(int pixels, int recordUndo)
{
    pixels = std::max(0, pixels);
    if (pixels == m_nSpacing)
        return;
    // If the undo step cannot be recorded, nothing is changed.
    if (recordUndo && !RecordUndo(kUndoRecordSpacing, &pixels, &m_nSpacing))
        return;
    // The row height includes the spacing, so the old gap is taken out before the new one goes in.
    rd->m_nRowHeight = rd->m_nRowHeight - m_nSpacing + pixels;
    m_nSpacing = pixels;
    rd->m_nAreaHeight = GetVisibleLineCount() * rd->m_nRowHeight - m_nSpacing;
    // Row blocks hold a height of their own and must follow the form's.
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
        static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->SetHeight(rd->m_nRowHeight);
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
}

void CCombinedForm::SetRowSpacingPoints(double points)
{
    // The points are kept as given, so rounding to pixels does not alter the stored value, even
    // when the pixel spacing stays the same.
    m_dSpacingPoints = points;
    SetRowSpacing(CScreenScale::PointsToPixelsY(float(points), 1.0f), 0);
}

// Takes both measures as they are, without converting one into the other.
void CCombinedForm::TakeRowSpacing(int pixels, double points)
{
    SetRowSpacing(pixels, 0);
    m_dSpacingPoints = points;
}

int CCombinedForm::ReplaceTemplate(const BYTE* bytes, int length)
{
    // Loaded before the old layout is touched: if this fails, the current template stays in use.
    CFormList* list = LoadFormListFromMemory(bytes, length, nullptr);
    if (!list)
        return 0;
    // Read before TakeTemplate rebuilds the layout, so the same number of lines stays visible at
    // the new row height.
    const int rows = GetVisibleLineCount();
    const int oldHeight = rd->m_nRowHeight;
    TakeTemplate(list, bytes, length);
    rd->m_nAreaHeight = rows * rd->m_nRowHeight - m_nSpacing;
    if (rd->m_nRowHeight != oldHeight)
        for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
            static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->SetHeight(rd->m_nRowHeight);
    // MakeCache only filled the new pictures with the window colour; the forms still have to be
    // drawn into them.
    RedrawCaches();
    InitCurrentCell();
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
    return 1;
}

// A null view or DC leaves the earlier one in place. The template forms stay at zoom 1, while the
// lattice and the page bands take the zoom asked for.
void CCombinedForm::PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc)
{
    if (view)
        d->m_pView = view;
    if (dc)
        d->m_pDC = dc;
    d->m_lattice.SetZoom(zoom);
    if (!rd->m_pDefaultBlock)
        rd->m_pDefaultBlock = new CContentBlock(1, nullptr);
    // Forms that already have a view were prepared before and are passed over.
    for (int i = 0; i < GetTemplateFormCount(); ++i)
        if (CTableForm* form = GetTemplateForm(i); form && !form->GetView())
            form->PrepareForDisplay(d->m_pView, 1.0f, d->m_pDC);
    PrepareDetailsForDisplay();
    RedrawCaches();
    if (m_pHeaderBand)
        m_pHeaderBand->PrepareForDisplay(view, zoom, dc);
    if (m_pFooterBand)
        m_pFooterBand->PrepareForDisplay(view, zoom, dc);
    InitCurrentCell();
    d->m_bLatticeReady = 1;
}
