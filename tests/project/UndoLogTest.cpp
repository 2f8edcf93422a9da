// The document's undo log: appending, stepping, dropping old entries when it
// is full, the modified mark that follows from it, and parking the log of an
// item in a temporary file while another item is shown.
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/MessageBox.h"
#include "undo/UndoLog.h"
#include "units/UndoReplaying.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the boxes and beeps asked for.
class Answers {
public:
    // The handler captures this object, so it must stay in place while installed. The handler it
    // replaces is kept and put back by the destructor, which means nested recorders have to end in
    // reverse order.
    Answers()
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind == MessageBoxRequest::Beep)
                ++beeps;
            else
                boxes.push_back(r.text);
            // Answering with the box's default result lets the code that asked carry on as if
            // someone had pressed Enter.
            return MessageBoxDefaultResult(r.type);
        });
    }
    ~Answers() { SetMessageBoxHandler(m_previous); }
    int beeps = 0;
    std::vector<CString> boxes;

private:
    MessageBoxHandler m_previous;
};

// Overrides the log's capacity for as long as the object lives; 0 takes the override away again.
// The override belongs to the class, not to one log, so a test creates this before its document
// makes the undo buffer.
class SmallLog {
public:
    explicit SmallLog(int capacity) { CUndoLog::SetCapacityOverride(capacity); }
    ~SmallLog() { CUndoLog::SetCapacityOverride(0); }
};

// A stand-alone form document with an active form that is in no view.
struct LogDocument {
    LogDocument()
    {
        doc.BecomeStandAlone();
        form.SetFormId(7);
        doc.m_pActiveForm = &form;
    }
    // A record of `length` bytes whose type is the next number.
    int Append(int length)
    {
        // The length must be at least the size of an int, because the type is written over the
        // first bytes. The numbers count up from 1 and are never reused, so Before() can tell
        // which records survived.
        std::vector<BYTE> record(size_t(length), 0xAB);
        UndoEntry::WriteInt(record.data(), ++appended);
        return doc.AppendUndoRecord(record.data(), length);
    }
    // As the form list steps: the mark follows only a step that was made.
    void Undo()
    {
        // At the end of the log the step fails with a beep. Updating the mark then would change it
        // although nothing was undone.
        if (doc.StepUndoBack(nullptr))
            doc.UpdateModifiedAfterUndo();
    }
    void Redo()
    {
        if (doc.StepUndoForward(nullptr))
            doc.UpdateModifiedAfterChange();
    }
    void Replace(int length)
    {
        // The record just undone lies behind the cursor, so an undo has to come first. The new
        // bytes keep the old type, which lets Before() still list the record under its number
        // after a redo.
        const BYTE* record = UndoEntry::RecordAfter(doc.GetCurrentUndoEntry());
        std::vector<BYTE> bytes(size_t(length), 0xCD);
        UndoEntry::WriteInt(bytes.data(), UndoEntry::RecordType(record));
        doc.ReplaceUndoRecord(record, bytes.data(), length);
    }
    // The types of the records in front of the cursor, oldest first.
    std::vector<int> Before()
    {
        std::vector<int> types;
        const BYTE* h = doc.GetCurrentUndoEntry();
        // Each header holds the length of the record in front of it, and 0 marks the start of the
        // log. Going back by that record and its header reaches the previous header; inserting at
        // the front turns the newest-first walk into oldest first.
        while (h && UndoEntry::LengthBefore(h)) {
            const BYTE* r = UndoEntry::RecordBefore(h);
            types.insert(types.begin(), UndoEntry::RecordType(r));
            h = r - UndoEntry::kHeaderSize;
        }
        return types;
    }
    int After()
    {
        int n = 0;
        // A header also knows the length of the record behind it, and the closing header has 0
        // there. With an 8-byte record the next header is 16 + 8 = 24 bytes further on.
        for (const BYTE* h = doc.GetCurrentUndoEntry(); h && UndoEntry::LengthAfter(h); ++n)
            h += UndoEntry::kHeaderSize + UndoEntry::LengthAfter(h);
        return n;
    }

    CZarnDoc doc;
    CTableForm form;
    int appended = 0;
};

// One row of the table: a log size, a script of steps and the state expected afterwards. An
// example with capacity 96: three 16-byte records need 3 * (16 + 16) + 16 = 112 bytes, so the
// oldest goes and {2, 3} remain in 80 bytes.
struct LogCase {
    const char* name;
    int capacity;
    // "aN" appends an N-byte record, "u" undoes, "r" redoes, "gN" puts N
    // bytes in place of the record just undone, as a replay keeping its redo does.
    const char* steps;
    // Types in front of the cursor, oldest first; a gap at the start shows which entries were
    // dropped.
    std::vector<int> before;
    int after;
    int beeps;
    int emptiedMessages;
    // Stays true after undoing everything if entries were dropped, since their changes can no
    // longer be taken back.
    bool modified;
};

class UndoLogCases : public testing::TestWithParam<LogCase> {};

TEST_P(UndoLogCases, StepsLeaveTheLogAsExpected)
{
    const LogCase& c = GetParam();
    SmallLog small(c.capacity);
    Answers answers;
    LogDocument d;
    // The buffer is made up front because a script may begin with an undo, as "u r" does on the
    // empty log.
    ASSERT_TRUE(d.doc.EnsureUndoBuffer());
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
        // Success is expected even when the record does not fit. In "a8 a65" with capacity 96 the
        // second one needs 65 + 32 = 97 bytes; the log is emptied with a message, yet the call
        // still returns nonzero.
        if (step[0] == 'a')
            EXPECT_NE(d.Append(std::stoi(step.substr(1))), 0);
        else if (step == "u")
            d.Undo();
        else if (step[0] == 'g')
            d.Replace(std::stoi(step.substr(1)));
        else
            d.Redo();
    }
    EXPECT_EQ(d.Before(), c.before);
    EXPECT_EQ(d.After(), c.after);
    EXPECT_EQ(answers.beeps, c.beeps);
    int emptied = 0;
    // Only the box saying that this and earlier operations cannot be undone counts; another text
    // would not raise the number.
    for (const CString& text : answers.boxes)
        emptied += text == CString::FromUtf8("注意：此次及此前的操作将不能被恢复！");
    EXPECT_EQ(emptied, c.emptiedMessages);
    EXPECT_EQ(d.doc.IsModified() != 0, c.modified);
}

// Entries take a 16-byte header each, and the log ends on a closing header.
INSTANTIATE_TEST_SUITE_P(
    Log, UndoLogCases,
    testing::Values(
        LogCase{"EmptyLogOnlyBeeps", 256, "u r", {}, 0, 2, 0, false},
        LogCase{"UndoAndRedoMoveOverOneRecord", 256, "a8 a8 u", {1}, 1, 0, 0, true},
        LogCase{"UndoingEverythingClearsTheMark", 256, "a8 a8 u u", {}, 2, 0, 0, false},
        LogCase{"RedoMarksAgain", 256, "a8 u r", {1}, 0, 0, 0, true},
        LogCase{"AnAppendAfterUndosDropsTheRedoPart", 256, "a8 a8 a8 u u a8", {1, 4}, 0, 0, 0, true},
        LogCase{"CapacityLess32FitsAnEmptyLog", 96, "a64", {1}, 0, 0, 0, true},
        LogCase{"OneByteMoreEmptiesTheLog", 96, "a8 a65", {}, 0, 0, 1, true},
        LogCase{"AFullLogDropsTheOldestWholeEntry", 96, "a16 a16 a16", {2, 3}, 0, 0, 0, true},
        LogCase{"OnlyAsManyEntriesAsNeededGo", 128, "a8 a8 a8 a40", {2, 3, 4}, 0, 0, 0, true},
        LogCase{"AfterDroppingUndoingAllLeavesTheDocumentModified", 96, "a16 a16 a16 u u u", {}, 2, 1, 0,
                true},
        LogCase{"AReplacedRecordKeepsTheChainForTheRedos", 256, "a8 a8 a8 u u g40 r r", {1, 2, 3}, 0, 0, 0, true},
        LogCase{"AReplacedRecordThatShrinksRedoesToTheEnd", 256, "a40 a8 u u g8 r r", {1, 2}, 0, 0, 0, true},
        LogCase{"AGrownRecordDropsOnlyTheOldestEntriesItNeeds", 144, "a16 a16 a16 a8 u u g40", {2}, 2, 0, 0,
                true},
        LogCase{"WithNoOlderEntryLeftTheFarthestRedoGoes", 112, "a16 a16 a16 u u g56", {}, 1, 0, 0, true},
        LogCase{"ARecordTooLargeForTheLogEndsItThere", 96, "a8 a8 u g80 r", {}, 0, 1, 0, true}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// The form field of a header is written only when a form is active. Otherwise an append leaves
// whatever bytes were there, which the test makes visible by planting a value first.
TEST(UndoLog, HeadersKeepTheActiveFormsIdOnlyWhileAFormIsActive)
{
    LogDocument d;
    d.Append(8);
    const BYTE* h = d.doc.GetCurrentUndoEntry();
    EXPECT_EQ(UndoEntry::FormBefore(h), 7);
    d.doc.m_pActiveForm = nullptr;
    // The bytes behind the closing header keep what they held.
    BYTE* closing = const_cast<BYTE*>(h);
    // After one append the cursor stands on the closing header. The next append turns that same
    // header into the one in front of the new record, so a value planted here is what FormAfter
    // reads later.
    UndoEntry::WriteInt(closing + 12, 55);
    d.Append(8);
    EXPECT_EQ(UndoEntry::FormAfter(h), 55) << "no active form: the field is not written";
}

// The two cases differ in their result: a null record is refused with 0, while a zero length
// counts as success. Neither leaves an entry or sets the modified mark.
TEST(UndoLog, NullRecordsAndEmptyLengthsStoreNothing)
{
    LogDocument d;
    EXPECT_EQ(d.doc.AppendUndoRecord(nullptr, 8), 0);
    const BYTE byte = 1;
    EXPECT_NE(d.doc.AppendUndoRecord(&byte, 0), 0);
    EXPECT_FALSE(d.doc.CanUndoLog());
    EXPECT_FALSE(d.doc.IsModified());
}

// ---- parking ----------------------------------------------------------------------------------

constexpr DWORD kTable = 0x0000;
constexpr DWORD kRelation = 0x4000;

TEST(UndoLogParking, ReopeningAnItemBringsItsLogBack)
{
    LogDocument d;
    d.Append(8);
    d.Append(12);
    d.Undo();
    // With TRUE as third argument the item is being left and its log goes to a file; with FALSE
    // the item is entered and its log is fetched. The last argument discards the parked log on
    // entering.
    d.doc.ExchangeUndoLog("A", kTable, TRUE, FALSE);
    EXPECT_FALSE(d.doc.CanUndoLog()) << "the log is empty once parked";
    ASSERT_EQ(d.doc.GetParkedLogCount(), 1);
    const CString path = d.doc.GetParkedLogPath(0);
    EXPECT_TRUE(QFileInfo(path.ToQString()).fileName().startsWith("Qel"));
    // The file holds document content, so neither the group nor others may read it.
    EXPECT_EQ(QFile(path.ToQString()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    d.doc.ExchangeUndoLog("B", kTable, FALSE, FALSE);
    d.Append(20);
    d.doc.ExchangeUndoLog("B", kTable, TRUE, FALSE);
    EXPECT_EQ(d.doc.GetParkedLogCount(), 2) << "two tables park two logs";

    d.doc.ExchangeUndoLog("A", kTable, FALSE, FALSE);
    // The undo before parking left record 1 in front of the cursor and record 2 behind it; both
    // sides must survive the trip through the file.
    EXPECT_EQ(d.Before(), std::vector<int>{1});
    EXPECT_EQ(d.After(), 1) << "the cursor comes back where it stood";

    // Leaving A again with an empty log deletes its file.
    d.doc.ResetUndoLog();
    d.doc.ExchangeUndoLog("A", kTable, TRUE, FALSE);
    EXPECT_FALSE(QFile::exists(path.ToQString()));
    // The log still counted is B's.
    EXPECT_EQ(d.doc.GetParkedLogCount(), 1);
}

TEST(UndoLogParking, RelationsShareOneParkedLog)
{
    LogDocument d;
    d.Append(8);
    d.doc.ExchangeUndoLog("R1", kRelation, TRUE, FALSE);
    // The name and the low bit of the kind both differ from the parked ones, so it is the relation
    // category alone that finds the log.
    d.doc.ExchangeUndoLog("R2", kRelation | 1, FALSE, FALSE);
    EXPECT_EQ(d.Before(), std::vector<int>{1}) << "another relation finds the relations' log";
    // Entering with discard drops it.
    d.doc.ExchangeUndoLog("R2", kRelation, TRUE, FALSE);
    d.doc.ExchangeUndoLog("R1", kRelation, FALSE, TRUE);
    EXPECT_FALSE(d.doc.CanUndoLog());
    EXPECT_EQ(d.doc.GetParkedLogCount(), 0);
}

TEST(UndoLogParking, ADamagedParkedFileEmptiesTheLogAndIsForgotten)
{
    LogDocument d;
    d.Append(8);
    d.doc.ExchangeUndoLog("A", kTable, TRUE, FALSE);
    const CString path = d.doc.GetParkedLogPath(0);
    {
        // The inner block closes the file, so the changed bytes are written out before the log is
        // fetched.
        QFile f(path.ToQString());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The cursor's offset points into the middle of a record.
        bytes[bytes.size() - 4] = 5;
        // Reading left the position at the end. Rewriting from the start keeps the file's length,
        // so only the offset is wrong.
        f.seek(0);
        f.write(bytes);
    }
    // Gives the log in memory an entry, so that the empty log found below comes from the failed
    // load.
    d.Append(8);
    d.doc.ExchangeUndoLog("A", kTable, FALSE, FALSE);
    EXPECT_FALSE(d.doc.CanUndoLog());
    EXPECT_EQ(d.doc.GetParkedLogCount(), 0);
}

TEST(UndoLogParking, EmptyingTheDocumentEmptiesTheLogAndDeletesParkedFiles)
{
    LogDocument d;
    d.Append(8);
    d.doc.ExchangeUndoLog("A", kTable, TRUE, FALSE);
    const CString path = d.doc.GetParkedLogPath(0);
    // One log is now parked and another is in memory; emptying the document must clear both.
    d.Append(8);
    d.doc.DeleteContents();
    EXPECT_FALSE(d.doc.CanUndoLog());
    EXPECT_EQ(d.doc.GetParkedLogCount(), 0);
    EXPECT_FALSE(QFile::exists(path.ToQString()));
}

TEST(UndoLogParking, ClosingTheDocumentDeletesEveryParkedFile)
{
    // Collected outside the block, because the paths are checked after the document has been
    // destroyed.
    std::vector<CString> paths;
    {
        LogDocument d;
        // Parking empties the log in memory, so each name gets a log with one record of its own.
        for (const char* name : {"A", "B"}) {
            d.Append(8);
            d.doc.ExchangeUndoLog(name, kTable, TRUE, FALSE);
        }
        ASSERT_EQ(d.doc.GetParkedLogCount(), 2);
        for (int i = 0; i < 2; ++i)
            paths.push_back(d.doc.GetParkedLogPath(i));
        // Without this check, files that were never written would pass as deleted.
        for (const CString& p : paths)
            ASSERT_TRUE(QFile::exists(p.ToQString()));
    }
    for (const CString& p : paths)
        EXPECT_FALSE(QFile::exists(p.ToQString()));
}

} // namespace
