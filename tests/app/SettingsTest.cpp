// The settings: defaults on a first start, what one run writes the next
// reads, and damaged or out-of-range values.
#include "app/ZarnApp.h"
#include "platform/core/Profile.h"
#include "tests/app/AppTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks that CZarnApp's settings survive a trip through the settings file. The fixture begins a
// test with fresh settings and deletes the file afterwards. A test lets one CZarnApp save and
// another load, plants raw entries with the profile functions, or overwrites the file itself, and
// then compares the fields after LoadSettings. The kOptions table drives both the default and the
// round-trip checks.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { AppTest::FreshSettings(); }
    void TearDown() override { QFile::remove(AppTest::SettingsFile()); }
};

// Every option and its default, as a first start must give them.
struct OptionCase {
    int CZarnApp::*member;
    int defaultValue;
    // Differs from the default in each row, so an option that is not saved or not read back fails.
    int changed;
};

// m_nNumMRU changes to 3 and no lower, because it caps the recent lists and the round trip stores
// three databases.
const OptionCase kOptions[] = {
    {&CZarnApp::m_bIdleCalculating, 1, 0},      {&CZarnApp::m_bPrintIntegrity, 0, 1},
    {&CZarnApp::m_bPrintUnitBk, 1, 0},          {&CZarnApp::m_bPrintPageBk, 0, 1},
    {&CZarnApp::m_nPrintPageBkMode, 2, 3},      {&CZarnApp::m_nMaxItemNumInSQLCombo, 30, 31},
    {&CZarnApp::m_nMaxPopupMenuItemsInQuery, 15, 16}, {&CZarnApp::m_nMaxReservedQueryCount, 50, 51},
    {&CZarnApp::m_bPreviewPicInCustomDlg, 0, 1}, {&CZarnApp::m_bPreviewMetaInCustomDlg, 0, 1},
    {&CZarnApp::m_nDateFormat, 4096, 2048},     {&CZarnApp::m_bDictPrompt, 1, 0},
    {&CZarnApp::m_bLoadLast, 1, 0},             {&CZarnApp::m_bMRU, 1, 0},
    {&CZarnApp::m_bRecPrompt, 1, 0},            {&CZarnApp::m_bTreeTips, 1, 0},
    {&CZarnApp::m_bUnitTips, 1, 0},             {&CZarnApp::m_bEnterAsTab, 1, 0},
    {&CZarnApp::m_bMoveNext, 1, 0},             {&CZarnApp::m_bSplitPrint, 0, 1},
    {&CZarnApp::m_bChangeTriggerField, 1, 0},   {&CZarnApp::m_bPrnParam, 1, 0},
    {&CZarnApp::m_nNumMRU, 5, 3},               {&CZarnApp::m_bAlwaysShowTab, 1, 0},
    {&CZarnApp::m_crLableColor1, 255, 1},       {&CZarnApp::m_crLableTextColor1, 65280, 2},
    {&CZarnApp::m_crLableColor2, 127, 3},       {&CZarnApp::m_crLableTextColor2, 32512, 4},
};

void ExpectDefaults(const CZarnApp& app)
{
    for (const OptionCase& c : kOptions)
        EXPECT_EQ(app.*c.member, c.defaultValue);
    // Kept out of kOptions because SaveSettings does not write it outside browse mode, so the
    // round-trip loop would fail on it.
    EXPECT_EQ(app.m_nDDGorDDP, 0);
    EXPECT_TRUE(app.m_strBkGrd.IsEmpty());
    EXPECT_TRUE(app.m_strTablesPath.IsEmpty());
    EXPECT_EQ(app.m_recentDatabases.GetSize(), 0);
    EXPECT_EQ(app.m_recentSets.GetSize(), 0);
    EXPECT_EQ(app.m_findings.GetCount(), 0);
}

TEST_F(Settings, FirstStartGivesTheDefaults)
{
    CZarnApp app;
    app.LoadSettings();
    ExpectDefaults(app);
}

TEST_F(Settings, WhatOneRunWritesTheNextReads)
{
    {
        CZarnApp first;
        first.LoadSettings();
        for (const OptionCase& c : kOptions)
            first.*c.member = c.changed;
        first.m_strBkGrd = CString::FromUtf8("/图片/背景.png");
        first.m_strMetaPath = "/m";
        first.m_strDBPPath = "/p";
        first.m_strPicPath = "/pics";
        first.m_strFramesPath = "/frames";
        first.m_strTablesPath = CString::FromUtf8("/表格");
        first.m_recentDatabases.Add("/a.ddp");
        // Placed in the middle because a reader that stopped at the first empty text would lose
        // /c.ddp.
        first.m_recentDatabases.Add("");
        first.m_recentDatabases.Add("/c.ddp");
        first.m_recentSets.Add("/s.ddg");
        first.m_findings.AddTail(CString::FromUtf8("张三"));
        first.m_findings.AddTail("x,y");
        first.SaveSettings();
    }
    CZarnApp next;
    next.LoadSettings();
    for (const OptionCase& c : kOptions)
        EXPECT_EQ(next.*c.member, c.changed);
    EXPECT_EQ(next.m_strBkGrd, CString::FromUtf8("/图片/背景.png"));
    EXPECT_STREQ(next.m_strMetaPath, "/m");
    EXPECT_STREQ(next.m_strDBPPath, "/p");
    EXPECT_STREQ(next.m_strPicPath, "/pics");
    EXPECT_STREQ(next.m_strFramesPath, "/frames");
    EXPECT_EQ(next.m_strTablesPath, CString::FromUtf8("/表格"));
    ASSERT_EQ(next.m_recentDatabases.GetSize(), 3);
    EXPECT_STREQ(next.m_recentDatabases[1], "") << "an empty entry stays an element";
    EXPECT_STREQ(next.m_recentDatabases[2], "/c.ddp");
    ASSERT_EQ(next.m_recentSets.GetSize(), 1);
    ASSERT_EQ(next.m_findings.GetCount(), 2);
    EXPECT_EQ(next.m_findings.GetHead(), CString::FromUtf8("张三"));
    EXPECT_STREQ(next.m_findings.GetTail(), "x,y");
}

TEST_F(Settings, OutsideBrowseModeTheOpenKindIsLeftAsStored)
{
    WriteProfileInt("ExplorerOption", "DDGorDDP", 32);
    CZarnApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_nDDGorDDP, 32);
    // The changed field must not reach the file: 32 was stored, 16 is set, and 32 is still read
    // after the save.
    app.m_nDDGorDDP = 16;
    app.SaveSettings();
    EXPECT_EQ(GetProfileInt("ExplorerOption", "DDGorDDP", -1), 32u);
}

TEST_F(Settings, RecentListsAreBoundedByTheirLength)
{
    // Above the limit: 15 is loaded as 10, so of the 14 stored databases only 0 to 9 are taken.
    WriteProfileInt("ExplorerOption", "NumMRU", 15);
    WriteProfileInt("ExploreMRU", "Count", 14);
    for (int i = 0; i < 14; ++i) {
        CString key;
        key.Format("%d", i);
        WriteProfileString("ExploreMRU", key, "/db" + key + ".ddp");
    }
    // Only the count is stored, without entries, and the list still gets four elements.
    WriteProfileInt("ExploreMRU_DDG", "Count", 4);
    CZarnApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_nNumMRU, 10);
    EXPECT_EQ(app.m_recentDatabases.GetSize(), 10);
    EXPECT_STREQ(app.m_recentDatabases[9], "/db9.ddp");
    EXPECT_EQ(app.m_recentSets.GetSize(), 4);

    AppTest::FreshSettings();
    // The smaller number wins: a limit of 2 against a count of 3 gives 2.
    WriteProfileInt("ExplorerOption", "NumMRU", 2);
    WriteProfileInt("ExploreMRU", "Count", 3);
    CZarnApp shorter;
    shorter.LoadSettings();
    EXPECT_EQ(shorter.m_recentDatabases.GetSize(), 2);
}

TEST_F(Settings, FindingsWithoutAUsableNumberAreEmpty)
{
    for (const char* number : {"", "abc", "-4"}) {
        WriteProfileString("Findings", "0", "text");
        WriteProfileString("Findings", "Number", number);
        CZarnApp app;
        app.LoadSettings();
        EXPECT_EQ(app.m_findings.GetCount(), 0) << number;
    }
    // Entry 0 is left from the loop and is the only one, so two billion announced findings load as
    // 1.
    WriteProfileString("Findings", "Number", "2000000000");
    CZarnApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_findings.GetCount(), 1) << "a damaged count reads what is there, in bounded time";
}

TEST_F(Settings, DamagedFileFallsBackToTheDefaults)
{
    {
        CZarnApp first;
        // Non-default values are saved first, so anything kept from before the damage would show
        // as 0 or 7 instead of 1 or 4096.
        first.m_bLoadLast = 0;
        first.m_nDateFormat = 7;
        first.SaveSettings();
    }
    QFile file(AppTest::SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Holds a section name without its closing bracket, a value that is not valid UTF-8, a word
    // where a number belongs, a key without an equals sign and a negative count. NumMRU must then
    // be 5 and the recent list empty.
    file.write("\x01\x02[Option\nIdleCalculating=\xff\xfe\n[ExplorerOption]\nNumMRU=banana\nLoadLast\n"
               "[ExploreMRU]\nCount=-7\n\0\0garbage",
               90);
    // Closing flushes QFile's buffer, so LoadSettings finds the damaged bytes on disk.
    file.close();
    CZarnApp app;
    app.LoadSettings();
    ExpectDefaults(app);
}

} // namespace
