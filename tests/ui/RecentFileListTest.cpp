// The recent-file list: a document saved or opened under a name goes to the
// front, the File menu shows the entries in place of the greyed 最近文件, and
// the list comes back from the settings.
#include "UiTestSupport.h"

#include "platform/core/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {

constexpr UINT ID_OPEN = 57601;
constexpr UINT ID_MRU_FIRST = 57616;
constexpr UINT ID_MRU_LAST = 57631;
constexpr UINT ID_EXIT = 57665;
constexpr UINT IDR_RECENT = 701;

const MenuItemTemplate kMenu[] = {
    {0, 0, "文件(&F)", MF_POPUP},
    {1, ID_OPEN, "打开(&O)..."},
    {1, 0, nullptr, MF_SEPARATOR},
    {1, ID_MRU_FIRST, "最近文件", MF_GRAYED},
    {1, 0, nullptr, MF_SEPARATOR},
    {1, ID_EXIT, "退出(&X)"},
};

class RecentApp : public CWinApp {
public:
    RecentApp()
    {
        MapCommand(ID_OPEN, &RecentApp::OnNothing);
        MapCommand(ID_EXIT, &RecentApp::OnNothing);
        MapUpdateUIRange(ID_MRU_FIRST, ID_MRU_LAST, &RecentApp::OnUpdateRecent);
    }
    void OnNothing() {}
    void OnUpdateRecent(CCmdUI* pCmdUI) { OnUpdateRecentFileMenu(pCmdUI); }
};

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryKey("Kestrin");
        // Message boxes take their title from this name: given back after the test.
        savedProfileName = GetProfileName();
        SetProfileName("RecentFileListTest");
        WriteProfileString("Recent File List", nullptr, nullptr);
        RegisterMenuResource(IDR_RECENT, kMenu);
        app.LoadStdProfileSettings(3);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(IDR_RECENT, WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        if (CWnd::FromHandle(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        WriteProfileString("Recent File List", nullptr, nullptr);
        SetRegistryKey("");
        SetProfileName(savedProfileName);
    }
    CString savedProfileName;
    // The File menu as it shows when opened: texts, greyed ones in brackets.
    std::vector<QString> OpenFileMenu()
    {
        QMenu* file = frame->GetMenu()->GetSubMenu(0)->GetQMenu();
        emit file->aboutToShow();
        std::vector<QString> items;
        for (QAction* a : file->actions())
            items.push_back(a->isSeparator() ? QString("-") : a->isEnabled() ? a->text() : "[" + a->text() + "]");
        return items;
    }
    RecentApp app;
    CFrameWnd* frame = nullptr;
};

TEST_F(RecentFiles, SavedDocumentsShowInTheMenuNewestFirstAndComeBackFromTheSettings)
{
    EXPECT_EQ(OpenFileMenu(), (std::vector<QString>{"打开(&O)...", "-", "[最近文件]", "-", "退出(&X)"}));
    CDocument doc;
    doc.SetPathName(CString::FromUtf8("/data/一.ddp"));
    doc.SetPathName(CString::FromUtf8("/data/二.ddp"));
    doc.SetPathName(CString::FromUtf8("/data/一.ddp")); // again: to the front, listed once
    doc.SetPathName("/data/temp.ddp", FALSE);
    const std::vector<QString> two{"打开(&O)...", "-", "&1 /data/一.ddp", "&2 /data/二.ddp", "-", "退出(&X)"};
    EXPECT_EQ(OpenFileMenu(), two);
    EXPECT_EQ(OpenFileMenu(), two) << "opened again, the same entries";

    for (const char* path : {"/data/三.ddp", "/data/四.ddp"})
        app.AddToRecentFileList(CString::FromUtf8(path));
    EXPECT_EQ(OpenFileMenu(), (std::vector<QString>{"打开(&O)...", "-", "&1 /data/四.ddp", "&2 /data/三.ddp",
                                                    "&3 /data/一.ddp", "-", "退出(&X)"}));

    CRecentFileList stored(ID_MRU_FIRST, "Recent File List", "File%d", 3);
    stored.ReadList();
    ASSERT_EQ(stored.GetCount(), 3);
    EXPECT_EQ(stored[0], CString::FromUtf8("/data/四.ddp"));
    EXPECT_EQ(stored[2], CString::FromUtf8("/data/一.ddp"));

    // The front file opened again changes nothing, so nothing is written: an
    // entry another program stored meanwhile stays until the list changes.
    WriteProfileString("Recent File List", "File3", CString::FromUtf8("/data/外.ddp"));
    doc.SetPathName(CString::FromUtf8("/data/四.ddp"));
    EXPECT_EQ(GetProfileString("Recent File List", "File3", ""), CString::FromUtf8("/data/外.ddp"));
    EXPECT_EQ(OpenFileMenu()[2], QString("&1 /data/四.ddp"));
    doc.SetPathName(CString::FromUtf8("/data/三.ddp"));
    EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), CString::FromUtf8("/data/三.ddp"));
    EXPECT_EQ(GetProfileString("Recent File List", "File3", ""), CString::FromUtf8("/data/一.ddp"));

    app.GetRecentFileList()->Remove(0);
    app.GetRecentFileList()->Remove(0);
    app.GetRecentFileList()->Remove(0);
    EXPECT_EQ(OpenFileMenu(), (std::vector<QString>{"打开(&O)...", "-", "[最近文件]", "-", "退出(&X)"}))
        << "an emptied list shows the greyed placeholder again";
}

} // namespace
