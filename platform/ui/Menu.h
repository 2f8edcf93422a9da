// CMenu: menus over QMenu. A handle (HMENU) is the QMenu itself; a popup
// item's sub-menu belongs to its parent menu and goes with it. Item texts are
// GBK, with '&' marking the mnemonic and "\t" leading the shortcut text.
//
// Menu resources are tables of items registered by id (res/ holds them):
//
//     static const MenuItemTemplate kMainMenu[] = {
//         {0, 0,     "文件(&F)", MF_POPUP},
//         {1, 57600, "新建(&N)\tCtrl+N"},
//         {1, 0,     nullptr, MF_SEPARATOR},
//         {1, 57665, "退出(&X)"},
//         {0, 0,     "编辑(&E)", MF_POPUP},
//         {1, 57634, "复制(&C)\tCtrl+C", MF_GRAYED},
//     };
//     RegisterMenuResource(128, kMainMenu);
//
// depth 0 items form the menu (the bar of a frame); an MF_POPUP item opens
// the items of depth + 1 that follow it. Texts in tables are UTF-8.
#pragma once

#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiConstants.h"

#include <functional>
#include <span>

class CString;

class CWnd;
class QMenu;
class QAction;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MFT_RADIOCHECK = 0x0200;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct MenuItemTemplate {
    int depth = 0;
    UINT id = 0;
    const char* text = nullptr; // UTF-8
    UINT flags = 0;             // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
};

// Registers (or replaces) menu resource `id`.
void RegisterMenuResource(UINT id, std::span<const MenuItemTemplate> items);
bool HasMenuResource(UINT id);

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The wrapper of a handle (kept while the menu lives); null for null.
    static CMenu* FromHandle(HMENU hMenu);
    QMenu* GetQMenu() const;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    // A menu bar's menu: each pop-up's items are made when it is first
    // reached (pointed at, opened, or asked about through this class).
    BOOL LoadMenuBar(UINT nIDResource);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // nIDNewItem is the command id, or the sub-menu's HMENU (as UINT_PTR) with MF_POPUP.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    // RemoveMenu keeps a popup's sub-menu alive; DeleteMenu destroys it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Answer the previous state (MF_GRAYED / MF_CHECKED), or -1 when there is no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    // The command id at a position: 0 for a separator, 0xFFFFFFFF for a popup.
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, char* lpString, int nMaxCount, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // FALSE while a menu bar's pop-up waits to be first reached.
    BOOL IsBuilt() const;
    // Runs `built` on this menu once its items are made: at once when they
    // are, else when the menu is first reached. Dropped with the menu.
    void WhenBuilt(std::function<void(CMenu&)> built);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    // Changes only the text of the item at a position (update handlers).
    void SetItemText(UINT nPos, const char* lpszText);

    // Items appended with MF_OWNERDRAW (their text argument is their data)
    // are sized and drawn by the menu object that appended them.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // Shows the menu at a screen point. The chosen command goes to pWnd as
    // WM_COMMAND (posted), or is answered with TPM_RETURNCMD. Before it opens,
    // pWnd gets WM_INITMENUPOPUP so update handlers run.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // The window that receives the menu's commands and WM_INITMENUPOPUP.
    static void SetOwner(HMENU hMenu, CWnd* pOwner);
    static CWnd* OwnerOf(QMenu* menu);

    // Runs `run` once no menu is busy: from the event loop, after the event
    // being handled (a menu command included), and after a menu that is open
    // then has closed. A menu changed under its own open popup or chosen
    // command would be freed while still in use. Dropped when `owner` goes.
    static void RunWhenMenusClosed(CWnd* owner, std::function<void()> run);

private:
    BOOL Load(UINT nIDResource, bool deferPopups);
    QAction* ItemAt(UINT nPosition, UINT nFlags, QMenu** container = nullptr) const;
    QAction* MakeItem(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem);
    bool m_bTemporary = false;
};

// Creates a popup menu's Qt object with the connections every menu needs.
QMenu* NewMenuObject();

// Deletes the item at `at`; when the items before and after it are then both
// separators (a missing item counts as one) and not both missing, deletes the
// separator before it, else the one after.
void DeleteMenuItemKeepingSeparators(CMenu& menu, int at);
