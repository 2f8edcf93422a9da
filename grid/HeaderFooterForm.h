// CHeaderFooterForm (kind 17): the page header or page footer band, a plain
// table printed at the top or the bottom of every page. Units whose binding
// names a page item (the binding's length: 1 page number, 2 page count,
// 3 time in the binding's format, 4 user) are filled in before each page;
// units whose binding leaves the first-page flag (flag 1) clear skip page 1.
#pragma once

#include "grid/TableForm.h"

class CPrintInfo;

constexpr int FORM_KIND_PAGE_BAND = 17;

class CHeaderFooterForm : public CTableForm {
public:
    // What a page-band unit shows.
    enum PageItem { kItemNone = 0, kItemPageNumber = 1, kItemPageCount = 2, kItemTime = 3, kItemUser = 4 };

    // band: 0 page header, any other value page footer.
    explicit CHeaderFooterForm(int band);
    CHeaderFooterForm(IFormHostView* view, CDC* dc, float zoom, int band);

    int GetKind() const override { return FORM_KIND_PAGE_BAND; }
    int IsPageHeader() const override { return m_nBand == 0; }
    int IsPageFooter() const override { return m_nBand != 0; }
    // The table part, then the band selector.
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    int GetBand() const { return m_nBand; }
    void SetExtraHeight(int pixels) { m_nExtraHeight = pixels; }
    // The band's height in the document's printer pixels: from the top-left
    // corner to the bottom, plus half the bottom line (rounded down).
    int GetBandHeight(const CFormDocument* doc, int withExtra) const;
    // The same in points, half the bottom line included.
    float GetBandHeightPoints(int withExtra) const;
    // Prints the band on the page of `info`: a header from the drawing
    // rectangle's top, a footer ending at its bottom. `formsLeft` is the left
    // edge of the forms in stored pixels. Failures are swallowed; 1.
    int PrintBand(CDC* dc, CPrintInfo* info, int formsLeft, const CFormDocument* doc);
    // The page-item units take the values of the page being printed; only
    // while the document has a project open.
    void FillFieldCells(const CPrintInfo* info, CDC* dc);

private:
    int BottomLineWidth() const;

    int m_nBand = 1;
    int m_nExtraHeight = 0;
};
