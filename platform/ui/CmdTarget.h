// CCmdTarget: the base of everything that handles commands. Handlers are
// registered in the constructor of the class that defines them:
//
//     CMyView::CMyView()
//     {
//         MapCommand(ID_EDIT_COPY, &CMyView::OnEditCopy);
//         MapUpdateUI(ID_EDIT_COPY, &CMyView::OnUpdateEditCopy);
//         MapCommandRange(3584, 4095, &CMyView::OnInsertField);
//         MapNotify(BN_CLICKED, IDC_BROWSE, &CMyDialog::OnBrowse);
//     }
//
// A later registration for the same id wins over an earlier one, so a derived
// class overrides its base's entries. OnCmdMsg looks in the object's own entries;
// views, documents and frames override it to route further.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class CCmdUI;

// nCode of OnCmdMsg: a command, an update request (pExtra is the CCmdUI*), or a
// control notification code (BN_CLICKED, EN_CHANGE, ... with the control's id).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The head of every WM_NOTIFY notification.
struct NMHDR {
    void* hwndFrom = nullptr; // the control's HWND
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// nCode of OnCmdMsg for WM_NOTIFY code `code` (kept apart from WM_COMMAND
// notification codes); pExtra is then a NotifyContext*.
constexpr int NotifyCmdCode(UINT code) { return int(0x40000000u | (code & 0xFFFFu)); }
struct NotifyContext {
    NMHDR* pNMHDR = nullptr;
    intptr_t* pResult = nullptr;
};

// Passed as pHandlerInfo: the search only tells whether a handler exists.
struct CmdHandlerProbe {
    BOOL found = FALSE;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    ~CCmdTarget() override = default;

    // Handles command `nID`: nCode CN_COMMAND runs the handler, CN_UPDATE_COMMAND_UI
    // runs the update handler with pExtra as CCmdUI*, other codes are control
    // notifications. With pHandlerInfo (a CmdHandlerProbe*) nothing runs; the
    // answer tells whether a handler exists. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The ids this object's own command handlers take, as [first, last] ranges
    // in the order they were mapped.
    std::vector<std::pair<UINT, UINT>> GetCommandRanges() const;

    // Wait cursor of the application (nesting).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    template <class T>
    void MapCommand(UINT nID, void (T::*fn)())
    {
        T* self = Self<T>();
        Add(CN_COMMAND, nID, nID, [self, fn](UINT, void*) { (self->*fn)(); return TRUE; });
    }
    // ON_COMMAND_EX: the handler answers FALSE to let routing go on.
    template <class T>
    void MapCommandEx(UINT nID, BOOL (T::*fn)(UINT))
    {
        T* self = Self<T>();
        Add(CN_COMMAND, nID, nID, [self, fn](UINT id, void*) { return (self->*fn)(id); });
    }
    template <class T>
    void MapCommandRange(UINT nFirst, UINT nLast, void (T::*fn)(UINT))
    {
        T* self = Self<T>();
        Add(CN_COMMAND, nFirst, nLast, [self, fn](UINT id, void*) { (self->*fn)(id); return TRUE; });
    }
    template <class T>
    void MapUpdateUI(UINT nID, void (T::*fn)(CCmdUI*))
    {
        MapUpdateUIRange(nID, nID, fn);
    }
    template <class T>
    void MapUpdateUIRange(UINT nFirst, UINT nLast, void (T::*fn)(CCmdUI*))
    {
        T* self = Self<T>();
        Add(CN_UPDATE_COMMAND_UI, nFirst, nLast,
            [self, fn](UINT, void* extra) { (self->*fn)(static_cast<CCmdUI*>(extra)); return TRUE; });
    }
    // A control notification (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, ...) of control nID.
    template <class T>
    void MapNotify(UINT nCode, UINT nID, void (T::*fn)())
    {
        T* self = Self<T>();
        Add(int(nCode), nID, nID, [self, fn](UINT, void*) { (self->*fn)(); return TRUE; });
    }
    template <class T>
    void MapNotifyRange(UINT nCode, UINT nFirst, UINT nLast, void (T::*fn)(UINT))
    {
        T* self = Self<T>();
        Add(int(nCode), nFirst, nLast, [self, fn](UINT id, void*) { (self->*fn)(id); return TRUE; });
    }

    // A WM_NOTIFY notification (TBN_DROPDOWN, ...) of control nID; the handler
    // reads the notification and may set the result.
    template <class T>
    void MapNotifyHdr(UINT nCode, UINT nID, void (T::*fn)(NMHDR*, intptr_t*))
    {
        T* self = Self<T>();
        Add(NotifyCmdCode(nCode), nID, nID, [self, fn](UINT, void* extra) {
            auto* ctx = static_cast<NotifyContext*>(extra);
            (self->*fn)(ctx->pNMHDR, ctx->pResult);
            return TRUE;
        });
    }

    // Runs (or, probing, finds) this object's own handler.
    BOOL DispatchOwn(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

private:
    using Handler = std::function<BOOL(UINT, void*)>;
    struct Entry {
        int code;
        UINT first;
        UINT last;
        Handler fn;
    };
    template <class T>
    T* Self()
    {
        static_assert(std::is_base_of_v<CCmdTarget, T>, "handlers belong to a command target");
        return static_cast<T*>(this);
    }
    void Add(int code, UINT first, UINT last, Handler fn);

    std::vector<Entry> m_entries;
};
