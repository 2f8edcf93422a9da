// The data view's cell status in pane 1: the master's record, then the
// master's column or the sub-view's cell, numbered from 1.
#include "forms/DataViewForm.h"

#include <gtest/gtest.h>

namespace {

TEST(DataViewStatus, ThePaneNamesTheRecordAndTheCellWhereTheCursorStands)
{
    const CPoint subViewCell(3, 5); // column 3, record 5 of the sub-view
    const struct {
        int record;
        const CPoint* cell;
        int column;
        const char* text;
    } cases[] = {
        // First shown record 10 (from 0), current row 2: record 13.
        {13, &subViewCell, 0, "记录13 ; 从视(5行,3列)"},
        {13, nullptr, 4, "记录13 ; 单元4"},
        {-1, nullptr, 1, "单元1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDataViewForm::FormatStatus(c.record, c.cell, c.column).ToUtf8(), c.text);
}

} // namespace
