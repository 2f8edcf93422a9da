// Generated item layouts and the page-number line: the forms the document
// lays out itself for a new comprehensive statistics item and for a new view
// of a main table with its detail table, and the page numbers printed at the
// bottom of every page.
#include "project/ZarnDoc.h"

#include "db/DefinitionRows.h"
#include "project/GeneratedLayoutForms.h"
#include "project/PageNumberSettings.h"
#include "grid/TableFieldDefs.h"
#include "grid/TableForm.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/View.h"
#include "units/DefaultContentText.h"
#include "units/ScreenScale.h"
#include "units/FieldType.h"

#include <cstdlib>
#include <memory>
#include <algorithm>
#include <vector>

namespace {

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
constexpr int kStatColumns = 5;
constexpr int kHeaderRows[] = {2, 3};
constexpr int kListRows = 5;
constexpr int kChartRows = 6;
// A field without a length gets this column width; others 4 pixels more than
// their data or their title, whichever is wider.
constexpr int kNoLengthColumn = 30;
constexpr int kColumnPadding = 4;
// A date shows its time when it has one: its column takes the widest date
// with a time, or its format's own text when that is wider.
const char kWidestDateTime[] = "2026-12-28 23:59:59";
constexpr int kPageNumberPadding = 4;
// Where the page number stands in its line, as the page-number dialog offers it.
constexpr int kPageNumberLeft = 0;
constexpr int kPageNumberCentre = 1;
constexpr DWORD kRelationViewKind = 0x1200;
constexpr UINT IDS_PAGE_NUMBER = 308;  // "[页码]"
constexpr UINT IDS_PAGE_COUNT = 309;   // "[总页码]"

IGeneratedLayoutForms* g_generatedForms = nullptr;
PageNumberSettingsSource g_pageNumberSource;
PageNumberSettingsSink g_pageNumberSink;

// Character width and row height of the system font on a screen.
void MeasureSystemFont(int* charWidth, int* rowHeight)
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    screen.SelectStockObject(SYSTEM_FONT);
    // The Chinese character counts as two character widths, and a row is one and a half text
    // heights: an extent of 16 by 16 gives a width of 8 and a row of 24.
    const CSize size = screen.GetTextExtent(CString::FromUtf8("长"));
    *charWidth = size.cx / 2;
    *rowHeight = size.cy + size.cy / 2;
}

// Places a new form behind the current one and builds its lattice; the form
// is deleted when that fails.
int PlaceGeneratedForm(CFormList& forms, CTableForm* form, int rows, int columns, int columnWidth, int rowHeight,
                       const int* columnWidths)
{
    // The caller keeps the form in a unique_ptr and releases it only after a nonzero result, which
    // is how a failed form gets deleted. BuildLattice takes rows and columns through pointers, so
    // it works on copies.
    const POINT at = forms.GetInsertPosition(FORM_INSERT_AFTER);
    form->SetOrigin(at.x, at.y);
    int r = rows, c = columns;
    return form->BuildLattice(&r, &c, columnWidth, rowHeight, nullptr, columnWidths);
}

void InsertGeneratedForm(CZarnDoc& doc, CDC* dc, CTableForm* form, int height)
{
    doc.m_pActiveForm = form;
    doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, height, nullptr, -1, nullptr, 0);
    doc.GetFormList().InvalidateForm(dc, form);
}

} // namespace

IGeneratedLayoutForms* GetGeneratedLayoutForms() { return g_generatedForms; }
void SetGeneratedLayoutForms(IGeneratedLayoutForms* forms) { g_generatedForms = forms; }

void SetPageNumberSettingsSource(PageNumberSettingsSource source) { g_pageNumberSource = std::move(source); }
PageNumberSettings GetPageNumberSettings() { return g_pageNumberSource ? g_pageNumberSource() : PageNumberSettings(); }
void SetPageNumberSettingsSink(PageNumberSettingsSink sink) { g_pageNumberSink = std::move(sink); }
void ApplyPageNumberSettings(const PageNumberSettings& settings)
{
    if (g_pageNumberSink)
        g_pageNumberSink(settings);
}

int CZarnDoc::InsertFirstTableForm(IFormHostView* view, CDC* dc, int rows, int columns, int columnWidth,
                                   int rowHeight)
{
    return InsertFirstForm(dc, std::make_unique<CTableForm>(view, dc, m_fFormZoom), rows, columns, columnWidth,
                           rowHeight);
}

int CZarnDoc::InsertFirstChartForm(IFormHostView* view, CDC* dc, int items, int columnWidth, int rowHeight)
{
    IGeneratedLayoutForms* maker = GetGeneratedLayoutForms();
    if (!maker)
        return 0;
    std::unique_ptr<CTableForm> form(maker->NewStatChartForm(view, dc, m_fFormZoom, items));
    return InsertFirstForm(dc, std::move(form), kChartRows, items, columnWidth, rowHeight);
}

// Takes the form over. A null form, or one whose lattice fails, leaves the list as it was and
// gives 0; otherwise the result is BuildLattice's own.
int CZarnDoc::InsertFirstForm(CDC* dc, std::unique_ptr<CTableForm> form, int rows, int columns, int columnWidth,
                              int rowHeight)
{
    const int built = form ? PlaceGeneratedForm(m_formList, form.get(), rows, columns, columnWidth, rowHeight, nullptr) : 0;
    if (!built)
        return 0;
    CTableForm* placed = form.release();
    InsertGeneratedForm(*this, dc, placed, rows * rowHeight);
    // The new item's form is worked in at once, as a form inserted later is.
    m_formList.ActivateForm(dc, placed, 1);
    return built;
}

int CZarnDoc::BuildStatListLayout(IFormHostView* view, CDC* dc, const CString& name, DWORD kind, BOOL withHeader)
{
    IGeneratedLayoutForms* maker = GetGeneratedLayoutForms();
    if (!maker)
        return 0;
    // The open item is stored before any form is added, because a commit files whatever the list
    // holds under the current name.
    CommitCurrentForm(0);
    if (withHeader) {
        for (int rows : kHeaderRows) {
            auto header = std::make_unique<CTableForm>(view, dc, 1.0f);
            if (!PlaceGeneratedForm(m_formList, header.get(), rows, kStatColumns, kCellWidth, kCellHeight, nullptr))
                return 0;
            header->SetGeneratorFlag(1);
            InsertGeneratedForm(*this, dc, header.release(), rows * kCellHeight);
        }
    }
    // The list goes in last, behind the headers: IsStatListItem looks at the last form to
    // recognize such an item.
    std::unique_ptr<CTableForm> list(maker->NewAutoListForm(view, dc, m_fFormZoom));
    if (!list)
        return 0;
    const int built = PlaceGeneratedForm(m_formList, list.get(), kListRows, kStatColumns, kCellWidth, kCellHeight, nullptr);
    if (!built)
        return 0;
    CTableForm* placed = list.release();
    InsertGeneratedForm(*this, dc, placed, kListRows * kCellHeight);
    maker->MakeStatisticsList(placed);
    m_strCurrentItem = name;
    m_nItemKind = kind;
    return built;
}

// Loads a copy of the main table's forms from its blob, then adds a title row and a list with one
// column for each field of the detail table. The checks for both tables and their relation come
// before the commit, so a refusal there leaves the open item untouched.
int CZarnDoc::BuildRelationViewLayout(IFormHostView* view, CDC* dc, const CString& name, const CString& mainTable,
                                      const CString& detailTable, const CString& relation)
{
    IGeneratedLayoutForms* maker = GetGeneratedLayoutForms();
    if (!maker || m_tables.Find(mainTable) < 0 || m_tables.Find(detailTable) < 0)
        return 0;
    int columns = 0;
    CStringArray rows;
    ReadRelationRows(&columns, rows);
    bool related = false;
    // Relation rows lie flat in one array, columns strings to a row. Asking for at least Width
    // columns keeps the indexes within the row and also keeps a column count of 0 from looping
    // forever.
    for (int at = 0; columns >= RelationRow::Width && at + columns <= rows.GetSize(); at += columns)
        related = related
            || (rows[at + RelationRow::MainTable] == mainTable && rows[at + RelationRow::ForeignTable] == detailTable);
    if (!related)
        return 0;

    // The main table may be the open item, so its forms are committed before its blob is read;
    // loading then clears the list and the current item. The index is looked up again because a
    // commit can add an entry.
    CommitCurrentForm(0);
    const int main = m_tables.Find(mainTable);
    if (!LoadFormFromBlob(m_tables.m_blobs[main], m_tables.m_sizes[main], 0, 0))
        return 0;
    m_formList.SetGeneratorTexts(mainTable, relation);
    m_formList.PrepareAllForms(dc);
    // New forms are placed behind the current one, so the last loaded form has to be current
    // before the title row is placed.
    m_formList.ActivateLastForm(dc, 0);

    const int detail = m_tables.Find(detailTable);
    FieldDefHeader header;
    const BYTE* part = LocateFieldDefs(static_cast<const BYTE*>(m_tables.m_blobs[detail]), m_tables.m_sizes[detail],
                                       &header);
    std::vector<TableFieldRecord> fields;
    if (!part || header.ArchiveLength() <= 0
        || !ReadTableFieldRecords(header.FieldCount(), part, UINT(header.ArchiveLength()), &fields) || fields.empty())
        return 0;

    int charWidth = 0, rowHeight = 0;
    MeasureSystemFont(&charWidth, &rowHeight);
    std::vector<int> widths;
    CStringArray titles;
    // With a character width of 8, a field of length 10 named Name needs 80 for data and 32 for
    // its title, so its column is 84. Without a length, data is 26 and the column 30, unless the
    // title is wider.
    for (const TableFieldRecord& f : fields) {
        // A column is at least as wide as its title, or the titles run together.
        int data = f.length > 0 ? f.length * charWidth : kNoLengthColumn - kColumnPadding;
        if (f.fieldKind == kFieldDate && dc)
            data = std::max({data, DefaultContentTextWidth(dc, CString(kWidestDateTime)),
                             DefaultContentTextWidth(dc, f.format)});
        widths.push_back(std::max(data, int(f.name.GetLength()) * charWidth) + kColumnPadding);
        titles.Add(f.name);
    }
    const int count = int(widths.size());

    std::unique_ptr<CTableForm> titleRow(maker->NewTitleRowForm(view, dc));
    // Title row and list share the same widths, so their columns line up. A title row that cannot
    // be built is left out and the list is still tried.
    if (titleRow && PlaceGeneratedForm(m_formList, titleRow.get(), 1, count, -1, rowHeight, widths.data())) {
        maker->FinishTitleRow(titleRow.get());
        titleRow->SetCellTexts(titles);
        InsertGeneratedForm(*this, dc, titleRow.release(), rowHeight);
    }
    std::unique_ptr<CTableForm> list(maker->NewAutoListForm(view, dc, m_fFormZoom));
    const int built = list ? PlaceGeneratedForm(m_formList, list.get(), kListRows, count, -1, rowHeight, widths.data()) : 0;
    if (built) {
        CTableForm* placed = list.release();
        InsertGeneratedForm(*this, dc, placed, kListRows * rowHeight);
        maker->BindDetailColumns(placed, mainTable, detailTable, fields, relation);
        m_strCurrentItem = name;
        m_nItemKind = kRelationViewKind;
    }
    // Runs after a failed list as well: LoadFormFromBlob has cleared the current name, and the
    // title then names no item.
    UpdateItemTitle(m_strCurrentItem, 0);
    return built;
}

// ---- the page-number line -----------------------------------------------------------------

// The page-number font converted from screen pixels to this document's output.
BOOL CZarnDoc::CreatePageNumberFont(CFont& font, CString* format) const
{
    // An empty format turns the page-number line off, for measuring and drawing alike.
    const PageNumberSettings settings = GetPageNumberSettings();
    if (settings.format.IsEmpty())
        return FALSE;
    // The stored size is in pixels of the screen, whatever prints it.
    LOGFONTA lf = settings.font;
    // Pixels become points by the screen's scale and points become pixels of the output: 16 pixels
    // on a 96 dpi screen are 12 points, which are 100 pixels at 600 dpi. The stored height may be
    // negative, so its size alone is used.
    lf.lfHeight = PointsToPixelsY(CScreenScale::PixelsToPointsY(std::abs(int(lf.lfHeight))));
    if (lf.lfWidth != 0)
        lf.lfWidth = PointsToPixelsX(CScreenScale::PixelsToPointsX(std::abs(int(lf.lfWidth))));
    if (format)
        *format = settings.format;
    return font.CreateFontIndirect(&lf);
}

// Call this before printing pages: DrawPageNumberText takes its strip height from
// m_nPageNumberHeight, which is set here in the output's own pixels. With the line off it returns
// 0 and leaves the member alone.
int CZarnDoc::GetPageNumberHeight(CDC* dc)
{
    CFont font;
    if (!CreatePageNumberFont(font, nullptr))
        return 0;
    CFont* old = dc->SelectObject(&font);
    m_nPageNumberHeight = dc->GetTextExtent(CString::FromUtf8("页码")).cy + kPageNumberPadding;
    dc->SelectObject(old);
    return m_nPageNumberHeight;
}

// Narrows m_rectDraw to the margins, clips to it and draws the page number inside. The caller
// passes the returned value to RestoreDC to lift the clipping when the page is done.
int CZarnDoc::StartMarginedPage(CView* view, CDC* dc, CPrintInfo* info, const CRect& margins)
{
    CRect& rect = info->m_rectDraw;
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(rect);
    if (auto* doc = dynamic_cast<CZarnDoc*>(view->GetDocument()))
        doc->DrawPageNumberText(dc, info);
    return saved;
}

void CZarnDoc::DrawPageNumberText(CDC* dc, CPrintInfo* info)
{
    CFont font;
    CString text;
    if (!CreatePageNumberFont(font, &text))
        return;
    const int position = GetPageNumberSettings().position;
    const UINT align = position == kPageNumberLeft ? DT_LEFT : position == kPageNumberCentre ? DT_CENTER : DT_RIGHT;
    // Both ends count: pages 3 to 7 make 5.
    const UINT pages = info->GetMaxPage() - info->GetMinPage() + 1;
    text.Replace(LoadStringById(IDS_PAGE_COUNT), FormatString("%u", pages));
    text.Replace(LoadStringById(IDS_PAGE_NUMBER), FormatString("%u", info->m_nCurPage));
    CRect strip = info->m_rectDraw;
    strip.top = strip.bottom - m_nPageNumberHeight;
    CFont* old = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &strip, align | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
    // The strip is taken off the drawing area so that the page's content stays above the number:
    // with bottom 1000 and height 20, the number stands in 980 to 1000 and content ends at 980.
    info->m_rectDraw.bottom -= m_nPageNumberHeight;
}
