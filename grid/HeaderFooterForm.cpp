/*
 * Lays out and prints a form used as a page band, either at the top or at the bottom of the
 * drawing area. Heights come from the stored positions of the lattice's corner nodes, so the
 * display zoom does not affect them. For each page, PrintBand clips to the drawing area, has
 * FillFieldCells refresh the cells bound to page and user items, and then prints the cells from
 * the computed corner. The band kind is stored with the form and decides where that corner lies.
 */
#include "grid/HeaderFooterForm.h"

#include "calc/DateFormat.h"
#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/OleDateTime.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <new>

namespace {

// Standard date text, before the unit's own format turns it.
constexpr const char* kBandTimeFormat = "%m/%d/%Y %H:%M:%S";

} // namespace

CHeaderFooterForm::CHeaderFooterForm(int band) : m_nBand(band) {}

CHeaderFooterForm::CHeaderFooterForm(IFormHostView* view, CDC* dc, float zoom, int band)
    : CTableForm(view, dc, zoom), m_nBand(band)
{
}

// The band follows the base form's data in the archive, in the same order for reading and writing;
// moving it would make stored forms unreadable.
int CHeaderFooterForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nBand;
    else
        ar >> m_nBand;
    return result;
}

int CHeaderFooterForm::BottomLineWidth() const
{
    return GetBottomBorderWidth();
}

int CHeaderFooterForm::GetBandHeight(const CFormDocument* doc, int withExtra) const
{
    if (!IsLatticeReady())
        return 0;
    const CGridNode* nodes = GetGridNodes();
    const int height = nodes[GetBottomRightNode()].y - nodes[GetTopLeftNode()].y + (withExtra ? m_nExtraHeight : 0);
    // Half the bottom line is added because the height runs between node positions. The line is
    // converted on its own and halved in whole pixels: 5 becomes 2.
    return ScreenToPrinterY(doc, height) + (ScreenToPrinterY(doc, BottomLineWidth()) >> 1);
}

// Same sum as GetBandHeight, but in points and without a document; half the line keeps its
// fraction here.
float CHeaderFooterForm::GetBandHeightPoints(int withExtra) const
{
    if (!IsLatticeReady())
        return 0.0f;
    const CGridNode* nodes = GetGridNodes();
    const int height = nodes[GetBottomRightNode()].y - nodes[GetTopLeftNode()].y + (withExtra ? m_nExtraHeight : 0);
    return CScreenScale::PixelsToPointsY(height) + CScreenScale::PixelsToPointsY(BottomLineWidth()) / 2.0f;
}

void CHeaderFooterForm::FillFieldCells(const CPrintInfo* info, CDC*)
{
    const CFormDocument* doc = GetDocument();
    if (!doc || !doc->IsProjectOpen())
        return;
    ForEachNode([&](int, CGridNode& node) {
        if (!node.holdsUnit || !node.unit || !node.unit->GetBinding())
            return;
        const FieldDefinition& def = node.unit->GetBinding()->Definition();
        CString text;
        // For these bound cells the definition's length selects the item; other values leave the
        // cell's text unchanged.
        switch (def.length) {
        case kItemPageNumber:
            text.Format("%d", int(info->m_nCurPage));
            break;
        case kItemPageCount:
            // Both ends count: pages 3 to 7 give 5.
            text.Format("%d", int(info->GetMaxPage()) - int(info->GetMinPage()) + 1);
            break;
        case kItemTime:
            text = COleDateTime::GetCurrentTime().Format(kBandTimeFormat);
            FormatDateText(text, def.format);
            break;
        case kItemUser:
            text = doc->GetLoginUserName();
            break;
        default:
            return;
        }
        node.unit->SetText(&text);
    });
}

int CHeaderFooterForm::PrintBand(CDC* dc, CPrintInfo* info, int formsLeft, const CFormDocument* doc)
{
    if (!IsLatticeReady())
        return 1;
    const CRect draw = info->m_rectDraw;
    // Saved before clipping, so that the restore after the handlers also undoes the clip when
    // printing fails with a caught exception.
    const int saved = dc->SaveDC();
    try {
        dc->IntersectClipRect(draw);
        FillFieldCells(info, dc);
        const CGridNode& tl = GetGridNodes()[GetTopLeftNode()];
        POINT corner;
        // The band keeps its offset from formsLeft: a left edge at 50 with formsLeft at 20 starts
        // 30 screen pixels, converted, into the drawing area. Half the left border is added so
        // that the line isn't cut by the clip.
        corner.x = draw.left + ScreenToPrinterX(doc, tl.x - formsLeft) + (ScreenToPrinterX(doc, GetLeftBorderWidth()) >> 1);
        // A footer is placed upwards from the bottom by its height without the extra part.
        corner.y = IsPageFooter() ? draw.bottom - GetBandHeight(doc, 0) : draw.top;
        FormPrintContext context;
        context.settings = static_cast<const PrintSettings*>(info->m_lpUserData);
        context.preview = info->m_bPreview;
        FormPrintState state;
        const bool firstPage = info->m_nCurPage == 1;
        PrintCellsAt(dc, corner, &context, &state, 0, [firstPage](int, CUnit* unit) {
            const CUnitField* binding = unit->GetBinding();
            return firstPage && binding && !binding->Definition().flag1;
        });
    } catch (CException* e) {
        // A CException caught by pointer has to be released here. The failure isn't reported: the
        // result is 1 either way.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    dc->RestoreDC(saved);
    return 1;
}
