// The form view's commands on the table lines of the current form: their
// styles and the units' inner frames through dialogs, the pen and the
// eraser, hiding and showing lines, and moving a line by a dialog or pixel
// by pixel. The view decides whether a command applies and prepares the DC;
// the form changes, records and repaints.
#include "view/ZarnView.h"

#include "dialogs/DlgInnerFrame.h"
#include "dialogs/DlgLine.h"
#include "dialogs/DlgMoveLine.h"
#include "dialogs/DlgOblique.h"
#include "forms/CaretGuard.h"
#include "forms/CombinedForm.h"
#include "grid/TableForm.h"
#include "grid/ToolCursors.h"
#include "grid/ToolKind.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WaitCursor.h"
#include "units/Unit.h"

#include <algorithm>
#include <iterator>

namespace {

enum : UINT {
    kDiagonalLines = 32794,
    kLineStyles = 32797,
    kInnerFrame = 32801,
    kPen = 32824,
    kEraser = 32825,
    kHideLine = 32827,
    kShowLine = 32828,
    kHideAllLines = 32829,
    kShowAllLines = 32830,
    kMoveLine = 32870,
    kNudgeLeft = 32907,
    kNudgeDown = 32910,
};

// The scopes the table-line dialog opens with.
constexpr int kScopeMarkedLine = 1;
constexpr int kScopeRegion = 2;
constexpr int kScopeAllLines = 5;
constexpr int kScopeTableBorder = 7;
// The line boxes change vertical and horizontal lines alike.
constexpr int kBothDirections = 2;

bool IsGridForm(const CTableForm& f) { return f.GetKind() >= 16 && f.GetKind() <= 31; }
bool IsPlainTable(const CTableForm& f) { return f.GetKind() == FORM_KIND_TABLE; }
bool Unprotected(const CTableForm& f) { return !f.IsLinesProtected(); }
// A record form's lines follow its fields and records: no pixel moves.
bool NudgesLines(const CTableForm& f) { return !f.IsRecordBoundForm(); }
// A combined form's lines are its record forms': none to hide or show.
bool HidesLines(const CTableForm& f) { return Unprotected(f) && f.GetKind() != FORM_KIND_COMBINED; }
// 隐藏 and 显示 act on the line a click marked.
bool MarkedLineOf(const CTableForm& f) { return IsPlainTable(f) && Unprotected(f) && f.IsLineSelected(); }

// The pixel moves, by command: left, right, up, down as the form numbers them.
int NudgeDirection(UINT id)
{
    static const int kDirections[4] = {0, 2, 1, 3};
    return kDirections[id - kNudgeLeft];
}

} // namespace

void CZarnView::MapLineCommands()
{
    MapCommand(kLineStyles, &CZarnView::OnLineStyles);
    MapCommand(kDiagonalLines, &CZarnView::OnDiagonalLines);
    MapUpdateUI(kDiagonalLines, &CZarnView::OnUpdateLineCommand);
    MapCommand(kInnerFrame, &CZarnView::OnInnerFrame);
    MapCommand(kMoveLine, &CZarnView::OnMoveLine);
    MapCommandRange(kPen, kEraser, &CZarnView::OnLineTool);
    MapCommandRange(kHideLine, kShowAllLines, &CZarnView::OnHideShowLines);
    MapCommandRange(kNudgeLeft, kNudgeDown, &CZarnView::OnNudgeLine);
    MapUpdateUI(kLineStyles, &CZarnView::OnUpdateLineCommand);
    MapUpdateUI(kInnerFrame, &CZarnView::OnUpdateLineCommand);
    MapUpdateUI(kMoveLine, &CZarnView::OnUpdateLineCommand);
    MapUpdateUIRange(kPen, kEraser, &CZarnView::OnUpdateLineCommand);
    MapUpdateUIRange(kHideLine, kShowAllLines, &CZarnView::OnUpdateLineCommand);
    MapUpdateUIRange(kNudgeLeft, kNudgeDown, &CZarnView::OnUpdateLineCommand);
}

void CZarnView::OnUpdateLineCommand(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    if (!form) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const UINT id = pCmdUI->m_nID;
    switch (id) {
    case kLineStyles: pCmdUI->Enable(Unprotected(*form)); break;
    case kHideAllLines:
    case kShowAllLines: pCmdUI->Enable(HidesLines(*form)); break;
    case kInnerFrame: pCmdUI->Enable(IsGridForm(*form) && Unprotected(*form)); break;
    case kDiagonalLines: {
        // A form whose lines are protected takes no diagonal lines, and a picture unit shows none.
        const CUnit* unit = form->GetActiveUnit();
        pCmdUI->Enable(IsPlainTable(*form) && unit && !unit->HasPictureContent() && Unprotected(*form));
        break;
    }
    case kPen:
    case kEraser:
        pCmdUI->Enable(IsPlainTable(*form) && Unprotected(*form));
        pCmdUI->SetCheck(id == kPen ? form->IsPenMode() : form->IsEraserMode());
        break;
    case kHideLine:
    case kShowLine: pCmdUI->Enable(MarkedLineOf(*form)); break;
    case kMoveLine: pCmdUI->Enable(IsPlainTable(*form)); break;
    default: pCmdUI->Enable(NudgesLines(*form)); break;
    }
}

// 表线: the dialog opens on the scope the form suggests and hands the
// change to the form.
void CZarnView::OnLineStyles()
{
    CTableForm* form = GetCurrentForm();
    if (!form || !Unprotected(*form))
        return;
    // A zero-filled record with its scope preset.
    LineStyleSettings settings{};
    settings.change.styleCode = 0;
    const bool plain = !form->IsRecordBoundForm();
    if (!plain)
        settings.scope = form->HasUnitSelection() ? kScopeRegion : kScopeTableBorder;
    else if (form->HasUnitSelection())
        settings.scope = kScopeRegion;
    else
        settings.scope = form->IsLineSelected() ? kScopeMarkedLine : kScopeAllLines;
    CDlgLine dlg(&settings, plain ? 1 : 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    const int subRange = dlg.GetSubRange();
    CWaitCursor wait;
    RunOnCurrentForm([&settings, subRange](CTableForm& f) { return f.ApplyLineStyleChange(settings, subRange); });
}

void CZarnView::ApplyLineStyleIndex(int index)
{
    if (index < 0 || index >= CDlgLine::kStyleCount)
        return;
    LineStyleChange change;
    change.styleCode = CDlgLine::kStyleCodes[index];
    change.changeStyle = 1;
    ApplyLineBoxChange(change);
}

void CZarnView::ApplyLineWidthIndex(int index)
{
    if (index < 0 || index >= int(std::size(kLineBoxWidths)))
        return;
    LineStyleChange change;
    change.width = kLineBoxWidths[index];
    change.changeWidth = 1;
    ApplyLineBoxChange(change);
}

// The boxes change the selected units' lines, else the marked line, in both directions.
void CZarnView::ApplyLineBoxChange(const LineStyleChange& change)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !Unprotected(*form))
        return;
    LineStyleSettings settings{};
    settings.change = change;
    if (form->HasUnitSelection())
        settings.scope = kScopeRegion;
    else if (form->IsLineSelected())
        settings.scope = kScopeMarkedLine;
    else
        return;
    CWaitCursor wait;
    RunOnCurrentForm([&settings](CTableForm& f) { return f.ApplyLineStyleChange(settings, kBothDirections); });
}

// 斜线: the active unit's diagonal lines through the dialog; "无" stores a
// record of no lines.
void CZarnView::OnDiagonalLines()
{
    CTableForm* form = GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit || !IsPlainTable(*form) || unit->HasPictureContent() || !Unprotected(*form))
        return;
    CDlgOblique dlg(this);
    dlg.LoadFromRecord(unit->GetDiagonalLines());
    if (dlg.DoModal() != IDOK || !Unprotected(*form))
        return;
    DiagonalLineStyle lines;
    lines.present = 1;
    lines.count = BYTE(dlg.GetLineCount());
    lines.startCorner = BYTE(dlg.GetCorner());
    lines.color = dlg.GetColor();
    lines.penPixels = dlg.GetPixelWidth();
    lines.penPoints = dlg.GetPointWidth();
    dlg.GetEndPoints(&lines.firstEighths, &lines.secondEighths);
    RunOnCurrentForm([&lines](CTableForm& f) {
        f.RecordActivePositionUndo();
        CUnit* active = f.GetActiveUnit();
        return active ? active->SetDiagonalLines(f.GetDC(), lines) : 0;
    });
}

// 单元内框: the active unit's frame and margins in the dialog, the new
// margins to the units of the scope chosen.
void CZarnView::OnInnerFrame()
{
    CTableForm* form = GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit || !IsGridForm(*form) || !Unprotected(*form))
        return;
    const RECT frame = unit->GetOuterRect();
    CDlgInnerFrame dlg(frame, *unit->GetMargins(), form->HasUnitSelection(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const RECT margins = dlg.GetInnerOffsets();
    const int scope = dlg.GetScope();
    CWaitCursor wait;
    RunOnCurrentForm([margins, scope](CTableForm& f) { return f.SetUnitInnerMargins(margins, scope); });
}

void CZarnView::OnLineTool(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!form) {
        g_nToolKind = BYTE(nID == kPen ? TOOL_PEN : TOOL_ERASER);
        SetCursor(ToolCursors::OfKind(g_nToolKind));
        return;
    }
    if (!IsPlainTable(*form))
        return;
    nID == kPen ? form->TogglePen() : form->ToggleEraser();
}

void CZarnView::OnHideShowLines(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !Unprotected(*form) || ((nID == kHideLine || nID == kShowLine) && !MarkedLineOf(*form)) ||
        ((nID == kHideAllLines || nID == kShowAllLines) && !HidesLines(*form)))
        return;
    RunOnCurrentForm([nID](CTableForm& f) {
        switch (nID) {
        case kHideLine: return f.HideSelectedLine();
        case kShowLine: return f.ShowSelectedLine();
        case kHideAllLines: return f.HideAllLines();
        default: return f.ShowAllLines();
        }
    });
}

// 移动线: the dialog checks the move against the form's ranges; the form moves.
void CZarnView::OnMoveLine()
{
    CTableForm* form = GetCurrentForm();
    if (!form || !IsPlainTable(*form))
        return;
    FormDC dc(this);
    int position = 0;
    const int kind = form->GetSelectedLinePosition(&position);
    RECT rc{};
    int corners[4] = {-1, -1, -1, -1};
    if (form->GetActiveNode() < 0 || !form->GetCellRectFromTopLeft(form->GetActiveNode(), &rc, corners))
        return;
    CDlgMoveLine dlg(form, rc, corners, kind, position, this);
    if (dlg.DoModal() != IDOK)
        return;
    form->SetDC(dc);
    CCaretGuard caret(this);
    form->MoveActiveCellSide(dlg.GetLine(), dlg.GetDirection(), dlg.GetDistance(), dlg.GetJoint());
}

void CZarnView::OnNudgeLine(UINT nID)
{
    const int direction = NudgeDirection(nID);
    if (CTableForm* form = GetCurrentForm(); !form || !NudgesLines(*form))
        return;
    RunOnCurrentForm([direction](CTableForm& f) { return f.NudgeLine(0, direction); });
}
