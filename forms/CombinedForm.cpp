/*
 * Builds, empties and measures a form that repeats a template of smaller forms for each record.
 * One constructor loads the template from a file, lays it out and then draws its pictures; the
 * others set only defaults. ClearLayout takes the template and what was derived from it away
 * again, and the destructor relies on it. The geometry queries read flat per-form and per-column
 * arrays, so their answers hold only while a layout exists.
 */
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/FormTabStrip.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

#include <algorithm>

namespace {


} // namespace

// Defaulted here because the header only declares CBitmap, and a unique_ptr needs the complete
// type to delete it.
TemplateFormCache::TemplateFormCache() = default;
// The context keeps its own reference to the picture, so the two go in any order.
TemplateFormCache::~TemplateFormCache() = default;
// dc and bitmap change owner, while replaced is a plain pointer that the source keeps too.
TemplateFormCache::TemplateFormCache(TemplateFormCache&&) noexcept = default;
TemplateFormCache& TemplateFormCache::operator=(TemplateFormCache&&) noexcept = default;

CCombinedForm::CCombinedForm()
{
    ConstructMembers();
}

CCombinedForm::CCombinedForm(IFormHostView* view, CDC* dc, float zoom, const CString& templatePath)
    : CRegularForm(view, dc, zoom)
{
    ConstructMembers();
    // A null list is turned into an archive exception, so both kinds of failure show the same
    // message. The handler must not delete the exception, since the rethrow passes the same object
    // on.
    try {
        m_strSourceName = templatePath;
        std::vector<BYTE> bytes;
        CFormList* list = LoadFormListFromFile(templatePath, &bytes);
        if (!list)
            AfxThrowArchiveException(CArchiveException::badIndex);
        TakeTemplate(list, bytes.data(), int(bytes.size()));
        RedrawCaches();
    } catch (CException*) {
        AfxMessageBox(kIdsTemplateFailed, MB_OK);
        throw;
    }
}

CCombinedForm::CCombinedForm(IFormHostView* view, CDC* dc, float zoom) : CRegularForm(view, dc, zoom)
{
    ConstructMembers();
}

void CCombinedForm::ConstructMembers()
{
    m_dSpacingPoints = kDefaultSpacingPoints;
    // Converted at zoom 1, whatever zoom the constructor was given.
    m_nSpacing = CScreenScale::PointsToPixelsY(float(kDefaultSpacingPoints), 1.0f);
    m_ptInnerCell = CPoint(-1, -1);
    rd->m_nRowLimit = kRowLimit;
}

CCombinedForm::~CCombinedForm()
{
    // Runs while the base part still exists, because ClearLayout reads the active unit kept there.
    ClearLayout();
}

void CCombinedForm::FreeCaches()
{
    m_caches.clear();
}

void CCombinedForm::ClearLayout()
{
    DeleteExportedCalculations();
    m_nBandsBefore = 0;
    m_templateBytes.clear();
    m_pTabStrip.reset();
    GiveBackDesignUnits();
    if (d->m_pActiveUnit && m_aColumnUnits.GetSize() > 0) {
        // The active unit is one of the template's: it goes with the template.
        for (int c = 0; c < m_aColumnUnits.GetSize(); ++c)
            if (m_aColumnUnits[c] == d->m_pActiveUnit)
                d->m_pActiveUnit = nullptr;
    }
    // Units let go of their content before the template and the content blocks are freed; columns
    // without a unit hold null.
    for (int c = 0; c < m_aColumnUnits.GetSize(); ++c)
        if (auto* unit = static_cast<CUnit*>(m_aColumnUnits[c]))
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    m_aColumnUnits.RemoveAll();
    m_aColumnDrawUnits.RemoveAll();
    m_bUnitsBound = 0;
    ReleaseInnerForms();
    m_pInnerForm = nullptr;
    m_bInnerActive = 0;
    m_pTemplate.reset();
    m_pHeaderBand.reset();
    m_pFooterBand.reset();
    FreeCaches();
    m_bCachesDrawn = 0;
    m_formBlocks.clear();
    m_lookupLists.clear();
    m_aKeyColumns.RemoveAll();
    m_aFormOffsets.RemoveAll();
    m_aFormColumnCounts.RemoveAll();
    m_aFormKinds.RemoveAll();
    m_aFormHeights.RemoveAll();
    m_aFormGaps.RemoveAll();
    m_aFormRects.RemoveAll();
    m_aColumnRects.RemoveAll();
    m_aColumnInitialRects.RemoveAll();
    m_aColumnBinding.RemoveAll();
    DeleteDetails();
    m_bTabMode = 0;
    m_nCurrentTab = 0;
}

CTableForm* CCombinedForm::GetTemplateForm(int index) const
{
    return m_pTemplate && index >= 0 && index < m_pTemplate->GetCount() ? m_pTemplate->GetFormAt(index) : nullptr;
}

CPoint CCombinedForm::GetFormOffset(int form) const
{
    // In tab mode every form takes the place of form 0.
    return GetTemplateFormOffset(m_bTabMode ? 0 : form);
}

CPoint CCombinedForm::GetTemplateFormOffset(int form) const
{
    // x is the low word and y the high word: 0x00280010 gives (16, 40).
    const DWORD packed = m_aFormOffsets[form];
    return CPoint(int(packed & 0xFFFF), int(packed >> 16));
}

CRect CCombinedForm::GetColumnRect(int column) const
{
    // Four entries per column, so column 2 reads entries 8 to 11.
    const int i = 4 * column;
    return CRect(int(m_aColumnRects[i]), int(m_aColumnRects[i + 1]), int(m_aColumnRects[i + 2]),
                 int(m_aColumnRects[i + 3]));
}

int CCombinedForm::GetRecordAreaWidth() const
{
    // At least one record counts, or the gap term would go negative. Three records 200 wide with
    // gaps of 10 give 620.
    const int perLine = std::max(1, GetRecordsPerLine());
    return GetRecordWidth() * perLine + GetRecordGap() * (perLine - 1);
}

int CCombinedForm::GetRecordWidth() const
{
    if (m_bTabMode) {
        const int i = 4 * m_nCurrentTab;
        // Without a complete rectangle for the current tab, the template's width is the answer.
        if (i + 3 < m_aFormRects.GetSize())
            return int(m_aFormRects[i + 2]) - int(m_aFormRects[i]);
    }
    return m_nTemplateWidth;
}
