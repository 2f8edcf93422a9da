// Laying the forms out on printer pages and printing a page. Forms follow
// each other down the pages with their screen gaps; a form taller than the
// rest of a page goes on on the next, a form wider than the page is printed
// in bands on further pages. The page header and footer print on every page.
#include "grid/FormList.h"

#include "grid/FormDocument.h"
#include "grid/FormListHelpers.h"
#include "grid/FormPrintState.h"
#include "grid/HeaderFooterForm.h"
#include "grid/PrintSettings.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "units/ScreenScale.h"

#include <new>

using formlist::HasLattice;
using formlist::StoredRect;

namespace {

// Turns the list of forms into a flat table, m_pageEntries, of which form lies on which page in
// which print state, and later draws that table one page at a time. BuildPageLayout has to run
// first, because PrintPage only looks entries up by page number and hands each form the state
// stored for it. Entries are appended in rising page order, and both the lookup and the returned
// page count depend on that. Offsets in the table are printer units, converted from the forms'
// screen rectangles. A leading page header and a closing page footer stay out of the table and
// have their own height and print methods.
constexpr UINT kStrOutOfMemory = 235;
constexpr UINT kStrUnknownError = 154;
constexpr UINT kStrEmptySelection = 280;
constexpr UINT kStrRowTooTall = 279;

enum PrintNotify { kPreparePrinting = 0, kLayoutStart = 1, kLayoutEnd = 2, kPagesLaidOut = 3, kFormChange = 4 };

// The page's DC carries the document printing to the units drawn on it: a
// unit of a browse form has no view to give it the printer's scale.
void AttachPrintDocument(CDC* dc, CFormDocument* doc)
{
    dc->SetPrintDocument<IUnitHostDocument>(doc);
}

} // namespace

// Finds the smallest left and top over the drawn rectangles of the body forms. The first form
// found replaces the fallback from GetFormsOrigin instead of being compared with it: drawn lefts
// of 30 and 12 give 12 even if the fallback is 5.
CPoint CFormList::GetPrintOrigin() const
{
    CPoint origin = GetFormsOrigin();
    bool found = false;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        const CTableForm* f = GetNext(p);
        if (f->IsPageHeader() || f->IsPageFooter() || !HasLattice(f))
            continue;
        CRect drawn;
        f->GetFormDrawnRect(drawn);
        origin.x = found ? std::min(origin.x, drawn.left) : drawn.left;
        origin.y = found ? std::min(origin.y, drawn.top) : drawn.top;
        found = true;
    }
    return origin;
}

// A list without a current form passes the check. FALSE makes BuildPageLayout show the
// empty-selection message and give up.
BOOL CFormList::CheckPrintRange()
{
    CTableForm* form = GetCurrentForm();
    return !form || form->LimitPrintToSelection();
}

// Appends one copy of the entry for each page of further detail rows, numbered from 1 in rowRange
// and in the state. With firstNewPage 3 and two such pages the copies get pages 3 and 4 and *page
// becomes 4; with none, *page stays as it was.
void CFormList::AddSubStructurePages(PrintPageEntry* entry, int* page, int firstNewPage)
{
    if (!entry || !entry->form || entry->subStructure)
        return;
    const int pages = entry->form->CountSubStructurePages(entry->state);
    if (pages <= 0)
        return;
    // Copied first: adding entries moves the one pointed at.
    const PrintPageEntry printed = *entry;
    for (int n = 1; n <= pages; ++n) {
        PrintPageEntry added = printed;
        added.page = firstNewPage + n - 1;
        added.subStructure = 1;
        added.rowRange[0] = n;
        added.state.subStructurePage = n;
        m_pageEntries.push_back(added);
    }
    *page = firstNewPage + pages - 1;
}

// Only forms of kind 32 and above get this notice, and it is the one notice here that carries the
// DC.
void CFormList::PreparePrintingForms(CDC* dc)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* f = GetNext(p);
        if (f->GetKind() >= 32)
            f->OnPrintNotify(kPreparePrinting, dc, nullptr);
    }
}

// Opens the bracket that NotifyLayoutEnd closes. BuildPageLayout closes it on its early returns
// and after a caught exception too.
void CFormList::NotifyLayoutStart(CPrintInfo* info)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->OnPrintNotify(kLayoutStart, nullptr, info);
}

void CFormList::NotifyLayoutEnd()
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->OnPrintNotify(kLayoutEnd, nullptr, nullptr);
}

void CFormList::NotifyPagesLaidOut(CPrintInfo* info)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->OnPrintNotify(kPagesLaidOut, nullptr, info);
}

void CFormList::EndPrinting(CPrintInfo* info)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->EndPrinting(info);
}

void CFormList::NotifyFormChange(CTableForm* form)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->OnPrintNotify(kFormChange, nullptr, nullptr);
    (void)form;
}

// Fills m_pageEntries for forms first to last and returns the number of pages, or -1 when nothing
// could be laid out. The outer loop makes pages, the first inner loop puts forms on the page, and
// the second adds pages to the right for forms that are too wide.
int CFormList::BuildPageLayout(CDC* dc, const RECT* pageIn, CPrintInfo* info, int selectionOnly, int first, int last)
{
    (void)dc;
    NotifyLayoutStart(info);
    std::vector<int> gaps;
    GetFormGaps(gaps);
    m_pageEntries.clear();
    std::vector<CTableForm*> forms;
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        forms.push_back(GetNext(p));
    const int count = int(forms.size());
    // A negative or too large last means the final form. An empty list gives -1 here, so the first
    // > last test below ends the call.
    if (last < 0 || last >= count)
        last = count - 1;
    first = std::max(first, 0);
    if (selectionOnly && !CheckPrintRange()) {
        AfxMessageBox(kStrEmptySelection);
        NotifyLayoutEnd();
        return -1;
    }
    // The header is stepped over only if the range starts at it, and the footer below only if the
    // range ends at it; their heights are asked for separately.
    if (first == 0 && count > 0 && forms[0]->IsPageHeader())
        ++first;
    if (last == count - 1 && last >= 0 && forms[size_t(last)]->IsPageFooter())
        --last;
    const CRect page(pageIn);
    const int pageWidth = page.Width(), pageHeight = page.Height();
    if (first > last || pageWidth <= 0 || pageHeight <= 0) {
        NotifyLayoutEnd();
        return -1;
    }
    const CFormDocument* doc = GetDocument();
    const CPoint origin = GetPrintOrigin();
    const CRect pageRect(0, 0, pageWidth, pageHeight);
    int pageNo = 0;
    try {
        int index = first;
        // The origin comes from drawn rectangles but the position from the stored one, so whatever
        // a form draws above its stored top still has room on the page.
        int top = ScreenToPrinterY(doc, StoredRect(forms[size_t(first)]).top - origin.y);
        FormPrintState previous;
        bool continuing = false;
        for (;;) {
            const size_t pageStart = m_pageEntries.size();
            for (;;) {
                // A record form prints its title row itself, in its place.
                if (!continuing && index < last && forms[size_t(index) + 1]->GetPrintTitleForm() == forms[size_t(index)])
                    ++index;
                CTableForm* form = forms[size_t(index)];
                FormPrintState state;
                state.xOffset = ScreenToPrinterX(doc, StoredRect(form).left - origin.x);
                // A continued form keeps its own coordinates and only the page moves: an offset of
                // 700 on a page 1000 high becomes -300 on the next one.
                state.yOffset = continuing ? previous.yOffset - pageHeight : top;
                if (continuing) {
                    state.continued = 1;
                    // Rows go on where the last page stopped: first row 0 with 12 rows printed
                    // gives first row 12.
                    state.firstRow = previous.firstRow + previous.rowCount;
                }
                form->ComputePrintLayout(pageRect, &state, 1);
                PrintPageEntry entry;
                entry.form = form;
                entry.page = pageNo;
                entry.xOffset = state.xOffset;
                entry.yOffset = state.yOffset;
                entry.state = state;
                m_pageEntries.push_back(entry);
                previous = state;
                // An unfinished form ends the page without advancing index, so the next page takes
                // up the same form.
                continuing = !state.finishedVertically;
                if (continuing)
                    break;
                if (++index > last)
                    break;
                // index has already moved on, so index - 1 is the form just placed and its gap is
                // the one below it.
                top = state.heightUsed + ScreenToPrinterY(doc, gaps[size_t(index - 1)]);
                if (state.pageFull || top >= pageHeight) {
                    // A gap running over the page end is carried on, not dropped: a top of 1150 on
                    // a page 1000 high starts the next form at 150.
                    top %= pageHeight;
                    break;
                }
            }
            // Only the last form placed on the page can bring pages of further detail rows. They
            // come directly after this page, before its bands, and pageNo moves past them.
            AddSubStructurePages(&m_pageEntries.back(), &pageNo, pageNo + 1);
            // Bands of this page's forms that are wider than the page.
            std::vector<PrintPageEntry> band(m_pageEntries.begin() + std::ptrdiff_t(pageStart), m_pageEntries.end());
            // Each round adds one page further to the right holding the forms still short of
            // columns. It ends only when ComputePrintLayout has set allColumnsPrinted for each of
            // them.
            for (;;) {
                std::vector<PrintPageEntry> next;
                // Pages of further detail rows get no bands of their own.
                for (const PrintPageEntry& e : band)
                    if (!e.state.allColumnsPrinted && !e.subStructure)
                        next.push_back(e);
                if (next.empty())
                    break;
                ++pageNo;
                for (PrintPageEntry& e : next) {
                    // Slides the form left by one page: an offset of 100 on a page 800 wide
                    // becomes -700, then -1500.
                    e.state.xOffset -= pageWidth;
                    e.state.allColumnsPrinted = 0;
                    e.form->ComputePrintLayout(pageRect, &e.state, 0);
                    e.xOffset = e.state.xOffset;
                    e.page = pageNo;
                    m_pageEntries.push_back(e);
                }
                band = std::move(next);
            }
            if (!continuing && index > last)
                break;
            ++pageNo;
        }
    } catch (CMemoryException* e) {
        // The memory and user exceptions are caught ahead of CException, their base, which would
        // otherwise take them and show the general message. Each handler empties the table, and
        // that is what turns into -1 below.
        e->Delete();
        AfxMessageBox(kStrOutOfMemory);
        m_pageEntries.clear();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kStrOutOfMemory);
        m_pageEntries.clear();
    } catch (CUserException* e) {
        // A record row taller than a page.
        e->Delete();
        AfxMessageBox(kStrRowTooTall);
        m_pageEntries.clear();
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kStrUnknownError);
        m_pageEntries.clear();
    }
    NotifyLayoutEnd();
    if (m_pageEntries.empty())
        return -1;
    m_nPrintCursor = 0;
    m_nNextPrintPage = 1;
    NotifyPagesLaidOut(info);
    // Page numbers in the table start at 0 and the last entry has the highest, so a last page of 4
    // means 5 pages.
    return m_pageEntries.back().page + 1;
}

// Draws the entries of the current page and returns 1, or 0 if the page has no entries or a form
// fails to print.
int CFormList::PrintPage(CDC* dc, const RECT* pageRect, CPrintInfo* info)
{
    // The table counts from 0 whatever the first page is called: current page 3 with a minimum
    // page of 1 looks up page 2.
    const int page = int(info->m_nCurPage) - int(info->GetMinPage());
    size_t from = m_pageEntries.size();
    for (size_t i = 0; i < m_pageEntries.size(); ++i)
        if (m_pageEntries[i].page == page) {
            from = i;
            break;
        }
    if (from == m_pageEntries.size())
        return 0;
    size_t to = from;
    // Entries of one page lie next to each other, so the run ends at the first different page
    // number.
    while (to < m_pageEntries.size() && m_pageEntries[to].page == page)
        ++to;

    AttachPrintDocument(dc, GetDocument());
    const auto* settings = static_cast<const PrintSettings*>(info->m_lpUserData);
    FormPrintContext context;
    context.settings = settings;
    context.pageOrigin = POINT{pageRect->left, pageRect->top};
    context.preview = info->m_bPreview;
    const int dataOnly = settings ? settings->bOverlay : 0;
    auto printEntries = [&] {
        // Stops at the first form that fails, which also ends the repeats below.
        for (size_t i = from; i < to; ++i)
            if (!m_pageEntries[i].form->PrintForm(dc, pageRect, &context, &m_pageEntries[i].state, nullptr,
                                                   dataOnly))
                return false;
        return true;
    };
    CFormDocument* doc = GetDocument();
    if (doc) {
        doc->BeginPrintRepeat(info);
        // The first step's result is not looked at, so the page prints at least once even if there
        // is nothing to repeat.
        doc->NextPrintRepeat();
    }
    bool ok = printEntries();
    while (ok && doc && doc->NextPrintRepeat()) {
        // The page is already open on entry and stays open on return, so each repeat closes the
        // one before it and opens its own.
        dc->EndPage();
        dc->StartPage();
        ok = printEntries();
    }
    if (doc)
        doc->EndPrintRepeat();
    // Remembers where the following page starts; on the last page the cursor stays on that page's
    // own entries.
    if (to < m_pageEntries.size()) {
        m_nPrintCursor = int(to);
        m_nNextPrintPage = page + 1;
    } else {
        m_nPrintCursor = int(from);
        m_nNextPrintPage = page;
    }
    return ok ? 1 : 0;
}

namespace {

// Gives null for a null form and for a form of another class, so callers need just one test.
CHeaderFooterForm* AsBand(CTableForm* form)
{
    return dynamic_cast<CHeaderFooterForm*>(form);
}

} // namespace

// On a combined page the bands belong to the current form. Null sends the callers to the first and
// last form of the list instead.
CTableForm* CFormList::GetCombinedPageForm() const
{
    const CFormDocument* doc = GetDocument();
    return doc && doc->IsCombinedPage() ? GetCurrentForm() : nullptr;
}

// With a form below it, the header reaches down to that form's top, gap included: tops at 10 and
// 50 give 40 screen units, then converted. A header standing alone uses its band height.
int CFormList::GetPageHeaderHeight(CDC*)
{
    if (const CTableForm* page = GetCombinedPageForm()) {
        const CHeaderFooterForm* band = AsBand(page->GetHeaderBand());
        return band ? band->GetBandHeight(GetDocument(), 1) : 0;
    }
    if (!HasPageHeader())
        return 0;
    POSITION p = m_forms.GetHeadPosition();
    CTableForm* header = GetNext(p);
    if (p && GetCount() > 1)
        return ScreenToPrinterY(GetDocument(), StoredRect(GetNext(p)).top - StoredRect(header).top);
    const CHeaderFooterForm* band = AsBand(header);
    return band ? band->GetBandHeight(GetDocument(), 1) : 0;
}

// Mirrors the header: the height runs from the bottom of the form above to the footer's bottom, so
// the gap between them counts. withExtra matters only for a footer that is the sole form.
int CFormList::GetPageFooterHeight(CDC* dc, int withExtra)
{
    if (const CTableForm* page = GetCombinedPageForm()) {
        // A record page without a footer band is footed by its page numbers.
        if (const CHeaderFooterForm* band = AsBand(page->GetFooterBand()))
            return band->GetBandHeight(GetDocument(), 1);
        return GetDocument()->GetPageNumberHeight(dc);
    }
    if (!HasPageFooter())
        return 0;
    POSITION p = m_forms.GetTailPosition();
    // GetPrev also moves p to the form above the footer, or to null if there is none.
    CTableForm* footer = static_cast<CTableForm*>(m_forms.GetPrev(p));
    if (p)
        return ScreenToPrinterY(GetDocument(), StoredRect(footer).bottom - StoredRect(static_cast<const CTableForm*>(m_forms.GetAt(p))).bottom);
    const CHeaderFooterForm* band = AsBand(footer);
    return band ? band->GetBandHeight(GetDocument(), withExtra) : 0;
}

void CFormList::PrintPageHeader(CDC* dc, CPrintInfo* info)
{
    AttachPrintDocument(dc, GetDocument());
    // A combined page without a header band prints nothing here; the list's own header is not used
    // in its place.
    if (const CTableForm* page = GetCombinedPageForm()) {
        if (CHeaderFooterForm* band = AsBand(page->GetHeaderBand()))
            band->PrintBand(dc, info, page->GetBandLeft(), GetDocument());
        return;
    }
    if (!HasPageHeader())
        return;
    if (CHeaderFooterForm* band = AsBand(static_cast<CTableForm*>(m_forms.GetHead())))
        band->PrintBand(dc, info, GetBoundingRect().left, GetDocument());
}

void CFormList::PrintPageFooter(CDC* dc, CPrintInfo* info)
{
    AttachPrintDocument(dc, GetDocument());
    if (const CTableForm* page = GetCombinedPageForm()) {
        if (CHeaderFooterForm* band = AsBand(page->GetFooterBand())) {
            band->PrintBand(dc, info, page->GetBandLeft(), GetDocument());
            return;
        }
        // The caller takes the line's height off the page as for a band.
        const CRect draw = info->m_rectDraw;
        GetDocument()->DrawPageNumberText(dc, info);
        info->m_rectDraw = draw;
        return;
    }
    if (!HasPageFooter())
        return;
    if (CHeaderFooterForm* band = AsBand(static_cast<CTableForm*>(m_forms.GetTail())))
        band->PrintBand(dc, info, GetBoundingRect().left, GetDocument());
}
