/*
 * Sets up and tears down the trend chart's view and fills its definition from a dialog. A load
 * optionally saves the old chart, clears it, checks the new name against the stored ones, then
 * copies the dialog's fields and derives title lines, colours, condition and rights. No query runs
 * here: the record sets are only closed, and a loaded definition still has to be built. Saving has
 * to come before clearing, because clearing also drops the name and the modified flag.
 */
#include "trend/TrendView.h"

#include "trend/TrendHost.h"
#include "calc/MsgBatch.h"
#include "dialogs/ColorTable.h"
#include "project/TrendConditionFile.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/StockObjects.h"
#include "trend/DlgTrendDef.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CTrendView, CView)

namespace {

constexpr UINT IDS_TREND_FONT_FACE = 358; // "宋体"
constexpr int kTrendFontPoints = 9;
// Tenths of a degree, counterclockwise: 2700 is 270 degrees, so the text runs from top to bottom.
constexpr int kTrendVerticalEscapement = 2700;
constexpr WORD kTrendDefaultIcon = 24;

} // namespace

CTrendView::CTrendView()
{
    // The stock font until the window makes its own.
    LOGFONTA lf{};
    ::GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    m_fontTitle.CreateFontIndirect(&lf);
    m_fontLabels.CreateFontIndirect(&lf);
    MapTrendCommands();
    MapSaveCommands();
}

CTrendView::~CTrendView()
{
    // Covers a view whose window was never created or destroyed; after OnDestroy the lists are
    // already empty and a second pass changes nothing.
    ResetDefinition();
}

int CTrendView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    MakeFonts();
    return 0;
}

void CTrendView::OnDestroy()
{
    {
        CMsgBatch batch;
        SaveTrendIfModified();
    }
    // The record sets go while their database is surely open.
    ResetDefinition();
    CView::OnDestroy();
}

// Replaces the constructor's fonts. Each old font is deleted first because CreateFontIndirect
// expects an object without a handle. When the host knows no such face, the stock font serves
// again and m_fontVertical stays without a font.
void CTrendView::MakeFonts()
{
    const CString face = LoadStringById(IDS_TREND_FONT_FACE);
    const TrendHost& host = GetTrendHost();
    const LOGFONTA* found = host.screenFont ? host.screenFont(face) : nullptr;
    LOGFONTA lf{};
    if (found) {
        lf = *found;
        lf.lfHeight = CScreenScale::IntPointsToPixelsY(kTrendFontPoints, 1.0f);
        // Width 0 lets GDI choose the width that suits the new height.
        lf.lfWidth = 0;
    } else {
        ::GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    }
    m_fontLabels.DeleteObject();
    m_fontTitle.DeleteObject();
    m_fontVertical.DeleteObject();
    m_fontLabels.CreateFontIndirect(&lf);
    m_fontTitle.CreateFontIndirect(&lf);
    if (found) {
        lf.lfEscapement = kTrendVerticalEscapement;
        lf.lfOrientation = kTrendVerticalEscapement;
        m_fontVertical.CreateFontIndirect(&lf);
    }
}

void CTrendView::FreeRecordsets()
{
    for (auto& records : m_aRecordsets)
        if (records && records->IsOpen())
            records->Close();
    m_aRecordsets.clear();
}

// Leaves the title text, grouping flag, date axis settings, chart geometry and line styles as they
// are; LoadFromDefinitionDialog overwrites the first three itself.
void CTrendView::ResetDefinition()
{
    m_aYColumns.RemoveAll();
    m_aYColumnsMore.RemoveAll();
    m_strSQL.Empty();
    m_saClues.RemoveAll();
    m_saClueNames.RemoveAll();
    m_strAggregate.Empty();
    m_strGroupBy.Empty();
    m_saTitleLines.RemoveAll();
    m_strTip.Empty();
    m_strCondText.Empty();
    m_strName.Empty();
    m_saXFields.RemoveAll();
    m_saXNames.RemoveAll();
    m_saYFields.RemoveAll();
    m_saYFormats.RemoveAll();
    m_saYAliases.RemoveAll();
    m_saXFormats.RemoveAll();
    m_saYFormatsAtLoad.RemoveAll();
    m_strWhere.Empty();
    m_strFilter.Empty();
    m_strTable.Empty();
    m_saLines.RemoveAll();
    m_saReserved.RemoveAll();
    m_aReserved.RemoveAll();
    m_aGapDone.clear();
    m_aGapSize.clear();
    m_aColors.clear();
    m_saQueryConds.RemoveAll();
    m_nIcon = kTrendDefaultIcon;
    m_bPlainTable = 1;
    m_nBucketCount = 0;
    m_nFirstBucket = 0;
    m_nCurBucket = 0;
    m_bModified = 0;
    FreeRecordsets();
    m_aExtremes.clear();
    m_pScaled.clear();
    m_pCurCells.clear();
}

// Splits at the two characters backslash and n, not at a real line break, hence the step of 2.
// With A\nB the mark is found at 1, giving "A", and the rest from 3 gives "B". An empty title
// still yields one empty line.
void CTrendView::SplitTitle()
{
    m_saTitleLines.RemoveAll();
    int from = 0;
    for (int at; (at = m_strTitle.Find("\\n", from)) >= 0; from = at + 2)
        m_saTitleLines.Add(m_strTitle.Mid(from, at - from));
    m_saTitleLines.Add(m_strTitle.Mid(from));
}

BOOL CTrendView::LoadFromDefinitionDialog(CDlgTrendDef* dlg, int saveFirst, int checkName)
{
    if (!dlg)
        return FALSE;
    if (saveFirst)
        SaveTrendIfModified();
    ResetDefinition();
    // At this point the old definition is already gone, so a taken name leaves the view without a
    // chart.
    if (checkName && !dlg->m_strName.IsEmpty() && TrendNameExists(dlg->m_strName)) {
        AfxMessageBox(TrendNameTakenText(dlg->m_strName), MB_OK);
        return FALSE;
    }

    m_strTitle = dlg->m_strTitle;
    SplitTitle();
    m_aYColumns.Copy(dlg->m_aYColumns);
    m_aYColumnsMore.Copy(dlg->m_aYColumnsMore);
    m_strSQL = dlg->m_strSQL;
    m_saClues.Copy(dlg->m_saClues);
    m_saClueNames.Copy(dlg->m_saClueNames);
    m_strAggregate = dlg->m_strAggregate;
    m_bGroupByX = dlg->m_bGroupByX;
    m_strGroupBy = dlg->m_strGroupBy;
    m_strTip = dlg->m_strTip;
    m_strCondText = dlg->m_strCondText;
    m_strName = dlg->m_strName;
    m_strTable = dlg->m_strTable;
    m_bPlainTable = dlg->m_bPlainTable;
    m_bDateAxis = dlg->m_bDateAxis;
    m_strDateField = dlg->m_strDateField;
    // Keeps the value inside the enum, 0 to 7: a 9 becomes 7, kTrendSecond.
    m_nGranularity = std::clamp(dlg->m_nGranularity, int(kTrendDay), int(kTrendSecond));
    m_saYFields.Copy(dlg->m_saYFields);
    // One empty alias per y field keeps the two lists the same length.
    for (int i = 0; i < m_saYFields.GetSize(); ++i)
        m_saYAliases.Add(CString());
    m_saYFormats.Copy(dlg->m_saYFormats);
    m_saYFormatsAtLoad.Copy(dlg->m_saYFormats);
    m_saXFields.Copy(dlg->m_saXFields);
    m_saXNames.Copy(dlg->m_saXNames);
    m_saReserved.Copy(dlg->m_saReserved);
    m_aReserved.Copy(dlg->m_aReserved);
    m_saLines.Copy(dlg->m_saLines);
    m_saXFormats.Copy(dlg->m_saXFormats);

    // One colour per drawn series, an empty list counting as one: 2 y fields, 3 trend lines and 2
    // clues need 12.
    int lines = int(m_saYFields.GetSize());
    if (m_saLines.GetSize() > 0)
        lines *= int(m_saLines.GetSize());
    if (m_saClues.GetSize() > 0)
        lines *= int(m_saClues.GetSize());
    const CColorTable colours;
    // Colour numbers start at 1, so number 1 lands in m_aColors[0].
    for (int i = 1; i <= lines; ++i) {
        COLORREF c = 0;
        colours.GetColor(&c, i);
        m_aColors.push_back(c);
    }

    m_strWhere = dlg->m_strWhere;
    m_strFilter = dlg->m_strFilter;
    if (!dlg->m_strCondDescription.IsEmpty()) {
        if (!m_strWhere.IsEmpty())
            m_strWhere += " AND ";
        // The brackets hold an OR of the description together: "a=1" and "b=2 OR b=3" become "a=1
        // AND (b=2 OR b=3) ".
        m_strWhere += "(" + dlg->m_strCondDescription + ") ";
    }
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    m_nUserRights = doc ? doc->GetUserRights() : 0;
    // Puts the same 16 bits in both halves, 0x0003 giving 0x00030003. The cast comes before the
    // shift so that a set top bit does not overflow a signed int.
    m_nCreatorRights = int(DWORD(m_nUserRights) | (DWORD(m_nUserRights) << 16));
    return TRUE;
}

// Only a given SQL needs the mapping, as its columns come in any order. With m_aYColumns {3, 5}
// and m_aYColumnsMore {1}, index 1 gives 5 and index 2 gives 1; index 3 is past both lists and
// returns itself. The index must not be negative.
int CTrendView::GetValueColumn(int index) const
{
    if (m_strSQL.IsEmpty())
        return index;
    const int first = int(m_aYColumns.GetSize());
    if (index < first)
        return int(m_aYColumns[index]);
    const int more = index - first;
    return more < m_aYColumnsMore.GetSize() ? int(m_aYColumnsMore[more]) : index;
}

// Reads the names afresh from the project on each call; a view without a CZarnDoc finds none.
BOOL CTrendView::TrendNameExists(const CString& name) const
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (!doc)
        return FALSE;
    CStringArray names;
    ReadTrendNames(doc->GetProjectPath(), names, nullptr, nullptr, nullptr, FALSE);
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i] == name)
            return TRUE;
    return FALSE;
}
