// The button of a column: set, changed and removed through the button
// dialog's settings with undo records that replay both ways, and a click
// that hands the browser the button's query.
#include "forms/RecordsetBrowser.h"
#include "forms/RegularForm.h"
#include "grid/UndoLogAccess.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ZarnButtonCtrl.h"

#include <gtest/gtest.h>

namespace {

// Drives a column's button through the form and watches two outlets: the undo records the form
// pushes, and the requests it sends to the recordset browser. SetUp makes column 1 current, which
// the later calls on the current column depend on, and collects a copy of each pushed record.
// Replay feeds such a record back for undo or redo, and Fetch reads the button's query so the
// tests can tell which state the form is in.
class ColumnButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = AddRegularForm(d, 4, 3);
        d.wnd.push = [this](const void* record, int length) {
            const BYTE* b = static_cast<const BYTE*>(record);
            records.emplace_back(b, b + length);
            return 1;
        };
        form->MoveToCell(0, 1, 0);
    }

    // Replays a record as the document's log hands it: behind its header.
    int Replay(const Bytes& record, bool undo)
    {
        // The dispatcher receives a pointer just behind the header, so the record's length is
        // written into the header in front of it. The entry must stay alive until the dispatch
        // returns.
        Bytes entry(UndoEntry::kHeaderSize, 0);
        UndoEntry::WriteInt(entry.data() + UndoEntry::kOffsetLengthAfter, int(record.size()));
        entry.insert(entry.end(), record.begin(), record.end());
        const BYTE* at = entry.data() + UndoEntry::kHeaderSize;
        return undo ? form->DispatchUndo(at) : form->DispatchRedo(at);
    }

    static ColumnButtonSettings Settings(const char* sql, const char* title)
    {
        ColumnButtonSettings s;
        s.hintColumn = 2;
        s.fetchSql = CString::FromUtf8(sql);
        s.caption = CString::FromUtf8("选");
        s.windowTitle = CString::FromUtf8(title);
        return s;
    }

    // A missing button gives a marker text, which keeps it apart from a button whose query is
    // empty.
    std::string Fetch()
    {
        CZarnButtonCtrl* button = form->GetCurrentColumnButton();
        return button ? button->m_strFetchSql.ToUtf8() : "(none)";
    }

    TestDocument d;
    CRegularForm* form = nullptr;
    std::vector<Bytes> records;
};

} // namespace

TEST_F(ColumnButtonsTest, SettingChangingAndRemovingAButtonReplayBothWays)
{
    form->SetCurrentColumnButton(Settings("SELECT * FROM A", "甲"));
    form->SetCurrentColumnButton(Settings("SELECT * FROM B", "乙"));
    EXPECT_EQ(form->GetButtons()->GetSize(), 1) << "one button per column";
    EXPECT_EQ(Fetch(), "SELECT * FROM B");
    EXPECT_EQ(form->GetCurrentColumnButton()->m_nCellKey, 1);
    // The button fills the cell at row 0, column 1, less one unit on each side.
    EXPECT_EQ(form->GetCurrentColumnButton()->GetRect(), [&] {
        CRect r = form->GetCellRect(0, 1);
        r.DeflateRect(1, 1);
        return r;
    }());
    // Empty query and title remove the button, even though these settings still carry a caption.
    form->SetCurrentColumnButton(Settings("", ""));
    EXPECT_EQ(Fetch(), "(none)");
    form->SetCurrentColumnButton(Settings("", "")); // nothing left to remove
    // Four calls changed something or tried to, but the second removal found no button and pushed
    // nothing: create, change and remove make three records.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Get32(records[0], 0), 0x1977);
    EXPECT_EQ(Get32(records[0], 24), 1) << "created";
    EXPECT_EQ(Get32(records[1], 24), 0);
    EXPECT_EQ(Get32(records[2], 0), 0x1976);
    EXPECT_EQ(Get32(records[2], 20), 1);

    // Undo runs from the newest record to the oldest, and each expected query is the state before
    // that record: undoing the change to B gives A.
    const std::vector<std::pair<int, const char*>> back = {{2, "SELECT * FROM B"}, {1, "SELECT * FROM A"}, {0, "(none)"}};
    for (const auto& [record, expected] : back) {
        EXPECT_EQ(Replay(records[size_t(record)], true), 1);
        EXPECT_EQ(Fetch(), expected) << "undo of record " << record;
    }
    // Redo runs oldest first, so each expected query is the state after its record.
    const std::vector<std::pair<int, const char*>> forth = {{0, "SELECT * FROM A"}, {1, "SELECT * FROM B"}, {2, "(none)"}};
    for (const auto& [record, expected] : forth) {
        EXPECT_EQ(Replay(records[size_t(record)], false), 1);
        EXPECT_EQ(Fetch(), expected) << "redo of record " << record;
    }
    EXPECT_EQ(form->GetButtons()->GetSize(), 0);

    // A record cut short is left alone.
    Bytes cut(records[1].begin(), records[1].begin() + 20);
    // Twenty bytes end before the created flag at offset 24; the dispatch still answers 1.
    EXPECT_EQ(Replay(cut, true), 1);
}

TEST_F(ColumnButtonsTest, AClickHandsTheBrowserTheButtonsQuery)
{
    std::vector<RecordsetBrowserRequest> shown;
    // The call returns the browser it replaces, which is kept so that the last line can put it
    // back.
    const RecordsetBrowser previous = SetRecordsetBrowser([&](const RecordsetBrowserRequest& r) { shown.push_back(r); });
    form->SetCurrentColumnButton(Settings("SELECT * FROM A WHERE [x] = 1", "甲表"));
    const CPoint inside = form->GetCurrentColumnButton()->GetRect().CenterPoint();
    // The corner point misses the button, so it returns 0 and adds no request; the single request
    // counted below comes from the second click.
    EXPECT_EQ(form->ClickColumnButton(CPoint(0, 0)), 0);
    EXPECT_EQ(form->ClickColumnButton(inside), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].sql.ToUtf8(), "SELECT * FROM A WHERE [x] = 1");
    EXPECT_EQ(shown[0].caption.ToUtf8(), "甲表");
    EXPECT_EQ(shown[0].hintColumn, 2);

    // Pressed and released inside through the form's mouse.
    form->OnLButtonDown(0, inside.x, inside.y);
    EXPECT_NE(form->GetPressedButton(), nullptr);
    // The press marks the button and the release clears the mark; the pair adds one request,
    // taking the count from 1 to 2.
    form->OnLButtonUp(0, inside.x, inside.y);
    EXPECT_EQ(form->GetPressedButton(), nullptr);
    EXPECT_EQ(shown.size(), 2u);
    SetRecordsetBrowser(previous);
}
