// Layouts of the record area's undo records that more than one reader
// meets. Every record opens with its type; offsets are in bytes, fields
// little-endian int32 unless noted.
#pragma once

#include "units/FillBlock.h"
#include "units/LineStyle.h"

// The selection a record keeps. The range records (colour, alignments) go on
// with the current column and row, the inner flag and the host row and column.
namespace regular_selection_head {
constexpr int kAnchorRow = 0, kOtherRow = 4, kAnchorColumn = 8, kOtherColumn = 12;
constexpr int kRectSize = 16; // the four words above
constexpr int kCurrentColumn = 16, kCurrentRow = 20;
constexpr int kInner = 24, kHostRow = 28, kHostColumn = 32;
constexpr int kSize = 36;
} // namespace regular_selection_head

// 0x1860 colour, 0x1920 vertical and 0x1930 horizontal alignment of the
// selected cells: the new value, the default cell's value before and the
// selection head (the colour keeps the default cell's after the head), then
// one old value per selected cell in the order of
// CRegularForm::ForEachSelectedCell.
namespace regular_fill_record {
constexpr int kFill = 4; // the fill block
constexpr int kSelection = 48;
constexpr int kDefaultBefore = 84;
constexpr int kCells = 88;
constexpr int kCellBytes = 4; // a colour
static_assert(kFill + int(sizeof(FillBlock)) == kSelection);
static_assert(kSelection + regular_selection_head::kSize == kDefaultBefore);
} // namespace regular_fill_record
namespace regular_vert_record {
constexpr int kNew = 4;
constexpr int kDefaultBefore = 8;
constexpr int kSelection = 12;
constexpr int kCells = 48;
constexpr int kCellBytes = 4;
static_assert(kSelection + regular_selection_head::kSize == kCells);
} // namespace regular_vert_record
namespace regular_horz_record {
constexpr int kNew = 4, kDefaultBefore = 5; // bytes, two pad
constexpr int kSelection = 8;
constexpr int kCells = 44;
constexpr int kCellBytes = 1;
static_assert(kSelection + regular_selection_head::kSize == kCells);
} // namespace regular_horz_record

// 0x19B0 a column's binding changed: then the old and new definitions and
// the old and new document blocks of the form list. Words 36..56, 68, 72, 80
// and 88 are 0; 60, 64, 84 and 92 hold the record's end (the string arrays,
// unions and sub-structures of the grid forms' records, which a column has
// none of).
namespace regular_binding_record {
constexpr int kOldAt = 4, kNewAt = 8; // the definitions
constexpr int kOldLength = 12;        // 0: the column's binding was no field definition
constexpr int kNewLength = 16;
constexpr int kOldInfoAt = 20, kNewInfoAt = 24;        // the document blocks
constexpr int kOldInfoLength = 28, kNewInfoLength = 32; // 0: unchanged, not kept
constexpr int kColumn = 76;
constexpr int kHead = 96;
} // namespace regular_binding_record

// 0x19C0 a column's input list changed: then the old and the new list;
// words 24 and 28 are 0.
namespace regular_input_list_record {
constexpr int kOldAt = 4, kNewAt = 8;
constexpr int kOldLength = 12, kNewLength = 16;
constexpr int kColumn = 20;
constexpr int kHead = 32;
} // namespace regular_input_list_record

// 0x1810 columns inserted, 0x1820 rows inserted, 0x1830 current row deleted,
// 0x1840 current column deleted: eight values of the edit, the place before
// it, then the columns and row blocks as a stored form holds them and the
// per-column field lists of a bound form.
namespace regular_structure_record {
constexpr int kValues = 4;
constexpr int kValueCount = 8;
constexpr int kCurrentRow = 36, kCurrentColumn = 40, kTopRow = 44; // before the edit
constexpr int kStructureAt = 48, kStructureLength = 52;
constexpr int kListsAt = 56, kListsLength = 60;
constexpr int kHead = 64;
static_assert(kValues + 4 * kValueCount == kCurrentRow);
} // namespace regular_structure_record

// 0x1850 a setting of the line dialog: the styles it replaced follow, in the
// order the setting walks its lines. Word 8 is 0.
namespace regular_line_setting {
constexpr int kStylesAt = 4;
constexpr int kDirection = 12;
constexpr int kAnchorRow = 16, kAnchorColumn = 20, kOtherRow = 24, kOtherColumn = 28;
constexpr int kCurrentColumn = 32, kCurrentRow = 36;
constexpr int kHostRow = 40, kHostColumn = 44, kInner = 48;
constexpr int kSetting = 52;
constexpr int kHead = 100;
static_assert(kSetting + int(sizeof(LineStyleSettings)) == kHead);
} // namespace regular_line_setting
