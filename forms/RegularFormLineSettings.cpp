// The table lines of the record area: a setting of the line dialog applied
// to the lines of the selected cells, to every line or to the border, with
// one undo record holding the styles it replaced; hiding and showing all
// lines are such settings. The fill bottle gives cells solid colours only.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RegularFormUndoLayout.h"

#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "grid/ToolKind.h"
#include "platform/core/MessageBox.h"
#include "units/FillBlock.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUndoLineSetting = 0x1850;
constexpr int kSelectedCellLines = 2;
constexpr int kAllLines = 5;
constexpr int kBorderLines = 7;
constexpr UINT kIdsSolidFillOnly = 349;
enum BorderSide { kLeftBorder = 0, kTopBorder = 1, kRightBorder = 2, kBottomBorder = 3 };

bool HorizontalLines(int direction) { return direction == 1 || direction == 2; }
bool VerticalLines(int direction) { return direction == 0 || direction == 2; }
bool IsLineSettingKind(int kind) { return kind == kSelectedCellLines || kind == kAllLines || kind == kBorderLines; }

constexpr int kOutlineSlack = 4;

// A border that gets thinner leaves its old outer part to be painted over.
template <class F> void WithOldOutlineRepainted(CRegularForm& form, F&& change)
{
    CRect before = form.GetRecordAreaOuterBounds();
    before.InflateRect(kOutlineSlack, kOutlineSlack);
    change();
    form.InvalidateLogical(before);
}

// A setting that marks every line hidden or shown.
LineStyleSettings HiddenSetting(int hidden)
{
    LineStyleSettings setting{};
    setting.change.hidden = hidden;
    setting.change.changeHidden = 1;
    setting.scope = kAllLines;
    return setting;
}

} // namespace

// Whether the style is a vertical line's and whether the setting changes it
// (the defaults are kept either way).
struct CRegularForm::LineSlot {
    CLineStyle* style;
    bool vertical;
    bool changed;
};

std::vector<CRegularForm::LineSlot> CRegularForm::LineSettingStyles(int kind, int direction)
{
    std::vector<LineSlot> slots;
    const bool rows = HorizontalLines(direction), columns = VerticalLines(direction);
    auto borders = [&] {
        if (rows) {
            slots.push_back({&rd->m_lsBorder[kTopBorder], false, true});
            slots.push_back({&rd->m_lsBorder[kBottomBorder], false, true});
        }
        if (columns) {
            slots.push_back({&rd->m_lsBorder[kLeftBorder], true, true});
            slots.push_back({&rd->m_lsBorder[kRightBorder], true, true});
        }
    };
    auto columnLines = [&](int first, int last) {
        for (int c = first; columns && c <= last; ++c)
            if (CLineStyle* style = GetColumnLineStyle(c))
                slots.push_back({style, true, true});
    };
    switch (kind) {
    case kSelectedCellLines: {
        if (rows)
            ForEachSelectedBlock([&](CUnitArray* block, int, POSITION) { slots.push_back({&block->LineStyle(), false, true}); });
        int first = 0, last = 0;
        GetSelectedColumnRange(&first, &last);
        columnLines(std::max(first - 1, 0), last);
        break;
    }
    case kAllLines:
        slots.push_back({&rd->m_lsInner, false, rows});
        slots.push_back({&rd->m_lsDefault, true, columns});
        for (POSITION p = rd->m_rows.List() && rows ? rd->m_rows.List()->GetHeadPosition() : nullptr; p;)
            slots.push_back({&static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->LineStyle(), false, true});
        columnLines(0, GetColumnCount() - 1);
        borders();
        break;
    case kBorderLines: borders(); break;
    default: break;
    }
    return slots;
}

int CRegularForm::ApplyLineStyleChange(const LineStyleSettings& settings, int direction)
{
    return ApplyLineSetting(settings, direction, -1, -1);
}

int CRegularForm::ApplyLineSetting(const LineStyleSettings& setting, int direction, int hostRow, int hostColumn)
{
    const int kind = setting.scope;
    if (IsLinesProtected() || !IsLineSettingKind(kind) || direction < 0 || direction > 2)
        return 0;
    if (kind != kBorderLines)
        MergeEmptyRowBlocks(1);
    if (!RecordUndo(kUndoLineSetting, &setting, &direction, &hostRow, &hostColumn))
        return 0;
    CUpdateGuard update(this);
    WithOldOutlineRepainted(*this, [&] {
        for (const LineSlot& slot : LineSettingStyles(kind, direction))
            if (slot.changed)
                slot.style->ApplyChange(setting.change, slot.vertical, GetZoom());
    });
    RedrawAfterSizeChange();
    if (GetView())
        GetView()->InvalidateOutsideForms();
    return 1;
}

int CRegularForm::HideAllLines() { return ApplyLineSetting(HiddenSetting(1), 2, -1, -1); }

int CRegularForm::ShowAllLines() { return ApplyLineSetting(HiddenSetting(0), 2, -1, -1); }

int CRegularForm::WriteLineSettingRecord(UndoRecordWriter& w, const LineStyleSettings& setting, int direction,
                                         int hostRow, int hostColumn)
{
    const std::vector<LineSlot> slots = LineSettingStyles(setting.scope, direction);
    // Nothing to change: the setting stops.
    if (slots.empty())
        return 0;
    for (int v : {regular_line_setting::kHead, 0, direction, rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol, rd->m_nCurCol,
                  rd->m_rows.Cur().row, hostRow, hostColumn, int(IsInnerForm())})
        w.Int(v);
    w.Bytes(&setting, int(sizeof setting));
    for (const LineSlot& slot : slots)
        w.Bytes(slot.style, kStyleBytes);
    return 1;
}

int CRegularForm::ReplayLineSetting(const BYTE* record, bool undo)
{
    LineStyleSettings setting{};
    namespace field = regular_line_setting;
    std::memcpy(&setting, record + field::kSetting, sizeof setting);
    const int kind = setting.scope, direction = RecordInt(record, field::kDirection);
    if (!IsLineSettingKind(kind) || direction < 0 || direction > 2)
        return 1;
    ClearCellSelection(1);
    // The selection the setting was made on comes back: its blocks are the ones it walked.
    if (kind == kSelectedCellLines)
        SetSelectionRect(RecordInt(record, field::kOtherRow), RecordInt(record, field::kAnchorRow),
                         RecordInt(record, field::kOtherColumn), RecordInt(record, field::kAnchorColumn), 0);
    if (!undo)
        return ApplyLineSetting(setting, direction, -1, -1);
    if (kind != kBorderLines)
        MergeEmptyRowBlocks(1);
    const std::vector<LineSlot> slots = LineSettingStyles(kind, direction);
    const int stylesAt = RecordInt(record, field::kStylesAt);
    if (!ReplayFits(stylesAt, kStyleBytes * int(slots.size())))
        return 1;
    CUpdateGuard update(this);
    WithOldOutlineRepainted(*this, [&] {
        for (size_t i = 0; i < slots.size(); ++i)
            std::memcpy(slots[i].style, record + stylesAt + kStyleBytes * int(i), kStyleBytes);
    });
    RedrawAfterSizeChange();
    if (GetView())
        GetView()->InvalidateOutsideForms();
    return 1;
}

// Other kinds (the sub-structure forms) take no fill here; pictures,
// patterns and gradients show string 349.
int CRegularForm::ApplyFillBottle()
{
    if (!g_bFillBottleArmed || GetKind() != FORM_KIND_REGULAR)
        return 0;
    if (GetBottleFill().kind != kFillSolid) {
        MessageBoxAndRepaint(kIdsSolidFillOnly, MB_OK);
        return 0;
    }
    return CTableForm::ApplyFillBottle();
}
