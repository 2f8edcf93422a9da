// The application's settings: every option has a member, read once at
// start-up and written back when the main frame closes. Missing or
// unreadable values give the defaults the members start with.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/core/NumberParse.h"
#include "platform/core/Profile.h"

#include <algorithm>

namespace {

// These names, like the keys in the tables below, are the stored format: once one is changed, the
// value saved under the old name is no longer found and the member keeps its default.
const char kOption[] = "Option";
const char kExplorerOption[] = "ExplorerOption";
const char kRecentDatabases[] = "ExploreMRU";
const char kRecentSets[] = "ExploreMRU_DDG";
const char kFindings[] = "Findings";
const char kPaths[] = "Paths";
constexpr int kMaxFindings = 1000;

// Ties a stored key to the member that holds it. Loading and saving walk the same table, so one
// new line adds an option to both directions and the two cannot drift apart.
struct IntSetting {
    const char* key;
    int CZarnApp::*member;
};

struct TextSetting {
    const char* key;
    CString CZarnApp::*member;
};

// "Option", in stored order; the texts among them follow separately.
const IntSetting kOptionInts[] = {
    {"IdleCalculating", &CZarnApp::m_bIdleCalculating},
    {"PrintIntegrity", &CZarnApp::m_bPrintIntegrity},
    {"PrintUnitBk", &CZarnApp::m_bPrintUnitBk},
    {"PrintPageBk", &CZarnApp::m_bPrintPageBk},
    {"PrintPageBkMode", &CZarnApp::m_nPrintPageBkMode},
    {"MaxItemNumInSQLCombo", &CZarnApp::m_nMaxItemNumInSQLCombo},
    {"MaxPopupMenuItemsInQuery", &CZarnApp::m_nMaxPopupMenuItemsInQuery},
    {"MaxReservedQueryCount", &CZarnApp::m_nMaxReservedQueryCount},
    {"bPreviewPicInCustomDlg", &CZarnApp::m_bPreviewPicInCustomDlg},
    {"bPreviewMetaInCustomDlg", &CZarnApp::m_bPreviewMetaInCustomDlg},
    {"DateFormat", &CZarnApp::m_nDateFormat},
};

// A separate table because the member pointers have another type; these share the "Option" section
// with the numbers above, so a key must not appear in both tables.
const TextSetting kOptionTexts[] = {
    {"BkGrd", &CZarnApp::m_strBkGrd},
    {"MetaPath", &CZarnApp::m_strMetaPath},
    {"DBPPath", &CZarnApp::m_strDBPPath},
};

// "ExplorerOption" up to the label colours; DDGorDDP is written apart.
const IntSetting kExplorerOptions[] = {
    {"DictPrompt", &CZarnApp::m_bDictPrompt},
    {"LoadLast", &CZarnApp::m_bLoadLast},
    {"MRU", &CZarnApp::m_bMRU},
    {"RecPrompt", &CZarnApp::m_bRecPrompt},
    {"TreeTips", &CZarnApp::m_bTreeTips},
    {"UnitTips", &CZarnApp::m_bUnitTips},
    {"EnterAsTab", &CZarnApp::m_bEnterAsTab},
    {"MoveNext", &CZarnApp::m_bMoveNext},
    {"SplitPrint", &CZarnApp::m_bSplitPrint},
    {"ChangeTriggerField", &CZarnApp::m_bChangeTriggerField},
    {"PrnParam", &CZarnApp::m_bPrnParam},
    {"NumMRU", &CZarnApp::m_nNumMRU},
    {"AlwaysShowTab", &CZarnApp::m_bAlwaysShowTab},
    {"LableColor1", &CZarnApp::m_crLableColor1},
    {"LableTextColor1", &CZarnApp::m_crLableTextColor1},
    {"LableColor2", &CZarnApp::m_crLableColor2},
    {"LableTextColor2", &CZarnApp::m_crLableTextColor2},
};

const TextSetting kPathSettings[] = {
    {"PicPath", &CZarnApp::m_strPicPath},
    {"FramesPath", &CZarnApp::m_strFramesPath},
    {"TablesPath", &CZarnApp::m_strTablesPath},
};

// The member's present value is passed as the default, so a key that is absent leaves the member
// as it was. The constructor's values therefore need to be in place before this runs.
void LoadInts(CZarnApp& app, const char* section, std::span<const IntSetting> settings)
{
    for (const IntSetting& s : settings)
        app.*s.member = int(GetProfileInt(section, s.key, app.*s.member));
}

void SaveInts(const CZarnApp& app, const char* section, std::span<const IntSetting> settings)
{
    for (const IntSetting& s : settings)
        WriteProfileInt(section, s.key, app.*s.member);
}

void LoadTexts(CZarnApp& app, const char* section, std::span<const TextSetting> settings)
{
    for (const TextSetting& s : settings)
        app.*s.member = GetProfileString(section, s.key, app.*s.member);
}

void SaveTexts(const CZarnApp& app, const char* section, std::span<const TextSetting> settings)
{
    for (const TextSetting& s : settings)
        WriteProfileString(section, s.key, app.*s.member);
}

// Gives the plain decimal text, 0 becoming "0" and 12 becoming "12". It names list entries and
// also serves SaveFindings as the text of its count.
CString IndexKey(int i)
{
    CString key;
    key.Format("%d", i);
    return key;
}

// A stored count beyond the list's bound is read only up to it: more entries
// would give menu ids of other commands.
void LoadRecentList(const char* section, CStringArray& list)
{
    const int count = std::min(int(GetProfileInt(section, "Count", 0)), kMaxRecentCount);
    // Entries are added behind whatever the list already holds, so it is expected to be empty. A
    // zero or negative count adds nothing, while a missing entry adds an empty string.
    for (int i = 0; i < count; ++i)
        list.Add(GetProfileString(section, IndexKey(i), ""));
}

void SaveRecentList(const char* section, const CStringArray& list)
{
    // Entries of a longer list saved earlier are not removed, but the count hides them: after five
    // entries, saving three leaves keys 3 and 4 behind, and loading stops at 2.
    WriteProfileInt(section, "Count", list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i)
        WriteProfileString(section, IndexKey(i), list[i]);
}

// Drops entries from the end, so those at the front survive. The length must not be negative, or
// the loop would go on removing from an empty list; LoadOptions clamps it first.
void CutRecentList(CStringArray& list, int length)
{
    while (list.GetSize() > length)
        list.RemoveAt(list.GetSize() - 1);
}

} // namespace

void CZarnApp::LoadSettings()
{
    LoadOptions();
    LoadFindings();
    LoadPaths();
}

void CZarnApp::SaveSettings()
{
    SaveOptions();
    SaveFindings();
    SavePaths();
}

void CZarnApp::LoadOptions()
{
    LoadInts(*this, kOption, kOptionInts);
    LoadTexts(*this, kOption, kOptionTexts);
    LoadRecentList(kRecentDatabases, m_recentDatabases);
    LoadRecentList(kRecentSets, m_recentSets);
    LoadInts(*this, kExplorerOption, kExplorerOptions);
    m_nDDGorDDP = int(GetProfileInt(kExplorerOption, "DDGorDDP", m_nDDGorDDP));
    // The limit is known only now, since it comes from "ExplorerOption", after both lists were
    // read; hence they are cut afterwards. A stored -3 becomes 0 and empties both lists, and a
    // limit of 4 shortens seven entries to the first four.
    m_nNumMRU = std::clamp(m_nNumMRU, 0, kMaxRecentCount);
    CutRecentList(m_recentDatabases, m_nNumMRU);
    CutRecentList(m_recentSets, m_nNumMRU);
}

void CZarnApp::SaveOptions()
{
    SaveInts(*this, kOption, kOptionInts);
    SaveTexts(*this, kOption, kOptionTexts);
    SaveRecentList(kRecentDatabases, m_recentDatabases);
    SaveRecentList(kRecentSets, m_recentSets);
    SaveInts(*this, kExplorerOption, kExplorerOptions);
    // What was open is known only in browse mode; otherwise the stored value stays.
    const CMainFrame* frame = MainFrame();
    if (frame && frame->IsBrowseMode())
        WriteProfileInt(kExplorerOption, "DDGorDDP", m_nDDGorDDP);
}

void CZarnApp::LoadFindings()
{
    // Emptying the list first lets this run again without doubling the entries.
    m_findings.RemoveAll();
    const CString number = GetProfileString(kFindings, "Number", "");
    // A damaged count must not keep start-up reading for ever.
    const int count = std::min(TextToInt(number), kMaxFindings);
    for (int i = 0; i < count; ++i) {
        // Empty entries are skipped and the numbering closes up at the next save: with a count of
        // 3 and entry 1 missing, two findings are loaded, then saved as 0 and 1 with a count of 2.
        const CString text = GetProfileString(kFindings, IndexKey(i), "");
        if (!text.IsEmpty())
            m_findings.AddTail(text);
    }
}

void CZarnApp::SaveFindings()
{
    // Counts only the entries that were really written, because break skips the loop's increment.
    // If the third write fails, the count stays at 2.
    int written = 0;
    for (POSITION pos = m_findings.GetHeadPosition(); pos; ++written)
        if (!WriteProfileString(kFindings, IndexKey(written), m_findings.GetNext(pos)))
            break;
    // Written last, when the number of stored entries is known, so that loading does not look for
    // entries whose write failed.
    WriteProfileString(kFindings, "Number", IndexKey(written));
}

void CZarnApp::LoadPaths() { LoadTexts(*this, kPaths, kPathSettings); }

void CZarnApp::SavePaths() { SaveTexts(*this, kPaths, kPathSettings); }
