// The design tree's history: deleted items come back whole, renames and
// database changes go back and forth.
#include "project/ZarnDoc.h"
#include "units/UndoReplaying.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drives the design tree's undo history through a deletion, a rename, a database change and an
// addition, checking the document after each step. Deletions are recorded by the document itself;
// the other tests put the document into its changed state by hand and push the matching
// DesignUndoEntry, so that the first Undo has something to take back. Undo and Redo hold a replay
// scope open for the length of the document's call.
constexpr DWORD kTable = 0x0000;
constexpr DWORD kView = 0x1000;

// The design tree's commands replay with the replay flag set.
int Undo(CZarnDoc& doc)
{
    UndoReplayScope replaying;
    return doc.UndoDesign();
}
int Redo(CZarnDoc& doc)
{
    UndoReplayScope replaying;
    return doc.RedoDesign();
}

std::string Blob(const CDesignCategory& c, int i)
{
    // Built from the stored size and not up to a terminator, so the whole blob takes part in a
    // comparison.
    return std::string(static_cast<const char*>(c.m_blobs[i]), c.m_sizes[i]);
}

TEST(DesignUndo, ADeletedItemComesBackWithItsBlobIconAndChangedMark)
{
    CZarnDoc doc;
    const std::string blob = "form bytes\0with a zero";
    // The kind carries low bits that the kTable used for deleting and marking lacks, so the item
    // must be found without them and yet come back with them.
    doc.GetTables().Add("Orders", blob.data(), DWORD(blob.size()), kTable | 3, "pos", "tip", 17);
    doc.GetTables().m_reserved[0] = 99;
    doc.GetDesignTreeMarks().SetItemMark("Orders", kTable, 1);

    doc.DeleteDesignItem("Orders", kTable);
    ASSERT_EQ(doc.GetTables().GetCount(), 0);
    EXPECT_EQ(doc.GetDesignUndo().GetAt(0).value, 1u) << "the entry keeps the item's changed mark";
    ASSERT_TRUE(doc.CanUndoDesign());
    EXPECT_TRUE(doc.IsModified());

    EXPECT_EQ(Undo(doc), 1);
    ASSERT_EQ(doc.GetTables().GetCount(), 1);
    EXPECT_EQ(doc.GetTables().m_names[0], CString("Orders"));
    EXPECT_EQ(Blob(doc.GetTables(), 0), blob);
    EXPECT_EQ(doc.GetTables().m_icons[0], 17);
    EXPECT_EQ(doc.GetTables().m_kinds[0], kTable | 3);
    EXPECT_EQ(doc.GetTables().m_reserved[0], 99u);
    EXPECT_EQ(doc.GetTables().m_positions[0], CString("pos"));
    EXPECT_EQ(doc.GetTables().m_tips[0], CString("tip"));
    EXPECT_EQ(doc.GetDesignTreeMarks().GetItemMark("Orders", kTable), 1u) << "the changed mark comes back";
    EXPECT_TRUE(doc.CanRedoDesign());
    EXPECT_TRUE(doc.IsModified()) << "the item still carries its unsaved mark";

    EXPECT_EQ(Redo(doc), 1);
    EXPECT_EQ(doc.GetTables().GetCount(), 0);
    EXPECT_TRUE(doc.CanUndoDesign());
    EXPECT_FALSE(doc.CanRedoDesign());
}

// Taking back the sole deletion leaves neither a mark nor a pending change, so the document counts
// as unmodified; after NotePendingChange the same steps leave it modified.
TEST(DesignUndo, UndoingTheOnlyChangeOfAnUnmarkedProjectClearsTheModifiedMark)
{
    CZarnDoc doc;
    doc.GetViews().Add("V", nullptr, 0, kView, "", "", 0xFFFF);
    doc.DeleteDesignItem("V", kView);
    Undo(doc);
    EXPECT_EQ(doc.GetViews().GetCount(), 1);
    EXPECT_FALSE(doc.IsModified());
    doc.NotePendingChange();
    Redo(doc);
    Undo(doc);
    EXPECT_TRUE(doc.IsModified()) << "a pending change keeps the mark";
}

TEST(DesignUndo, ARenameSplitsItsTextByTheStoredLengthAndSeparators)
{
    CZarnDoc doc;
    doc.GetTables().Add("New", nullptr, 0, kTable, "", "", 5);
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::RENAMED;
    entry.kind = kTable;
    // The two names stand together without a separator, and blobSize 3 cuts them into Old and New.
    // The last part holds the icons, 4 before the rename and 5 after it.
    entry.text = "OldNew\n\n\n4,5"; // empty position texts
    entry.blobSize = 3;
    doc.GetDesignUndo().Push(entry);

    Undo(doc);
    EXPECT_EQ(doc.GetTables().m_names[0], CString("Old"));
    EXPECT_EQ(doc.GetTables().m_icons[0], 4);
    Redo(doc);
    EXPECT_EQ(doc.GetTables().m_names[0], CString("New"));
    EXPECT_EQ(doc.GetTables().m_icons[0], 5);
}

TEST(DesignUndo, ADatabaseChangeGoesBackAndForth)
{
    CZarnDoc doc;
    doc.SetDatabaseLocation("new.mdb");
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::DATABASE_CHANGED;
    entry.kind = 0x8000;
    entry.text = "old.mdbnew.mdb";
    // Here blobSize is the length of old.mdb, 7, and splits the text into the two locations; textA
    // goes with the old one and textB with the new one.
    entry.blobSize = 7;
    entry.textA = "old access";
    entry.textB = "new access";
    doc.GetDesignUndo().Push(entry);

    Undo(doc);
    EXPECT_EQ(doc.GetDatabaseConnect(), CString("old.mdb"));
    EXPECT_EQ(doc.GetConnectSecondText(), CString("old access"));
    Redo(doc);
    EXPECT_EQ(doc.GetDatabaseConnect(), CString("new.mdb"));
    EXPECT_EQ(doc.GetConnectSecondText(), CString("new access"));
    EXPECT_TRUE(doc.IsModified());
}

TEST(DesignUndo, AnAdditionUndoneKeepsTheItemsBlobForItsRedo)
{
    CZarnDoc doc;
    const char blob[] = "added form";
    doc.GetTables().Add("T", blob, sizeof blob, kTable, "", "", 2);
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::ADDED;
    entry.kind = kTable;
    // The entry is pushed without a blob. Undoing has to store the item's bytes in it before the
    // item goes, or Redo would have nothing to restore them from.
    entry.text = "T\n";
    doc.GetDesignUndo().Push(entry);

    Undo(doc);
    EXPECT_EQ(doc.GetTables().GetCount(), 0);
    EXPECT_EQ(doc.GetDesignUndo().GetAt(0).operation, DesignUndoEntry::ADDED);
    ASSERT_NE(doc.GetDesignUndo().GetAt(0).blob, nullptr) << "the deletion refreshed the entry";
    Redo(doc);
    ASSERT_EQ(doc.GetTables().GetCount(), 1);
    // sizeof counts the closing zero, so 11 bytes must come back, not 10.
    EXPECT_EQ(Blob(doc.GetTables(), 0), std::string(blob, sizeof blob));
    EXPECT_EQ(doc.GetTables().m_names[0], CString("T"));
}

} // namespace
