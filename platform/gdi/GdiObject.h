// CGdiObject: the base of pens, brushes, fonts, bitmaps and regions.
//
// The object's state lives in a shared record (the handle). A DC that has the
// object selected keeps the record alive, so deleting an object while it is
// still selected never leaves the DC drawing with freed state.
#pragma once

#include "platform/gdi/GdiDefs.h"

#include <memory>

class CGdiObject;

struct GdiHandle : std::enable_shared_from_this<GdiHandle> {
    explicit GdiHandle(DWORD t) : type(t) {}
    virtual ~GdiHandle() = default;
    GdiHandle(const GdiHandle&) = delete;
    GdiHandle& operator=(const GdiHandle&) = delete;

    const DWORD type;
    CGdiObject* owner = nullptr; // the C++ object that wraps this handle, if any
    bool stock = false;          // stock objects are never deleted
};

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    int GetObject(int size, void* out) const;
    UINT GetObjectType() const { return m_hObject ? m_hObject->type : 0; }
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // The wrapper of a handle: its own object when alive, else a temporary
    // one kept until DeleteTempMap (called at idle by the window layer).
    static CGdiObject* FromHandle(HGDIOBJ h);
    static void DeleteTempMap();

    std::shared_ptr<GdiHandle> SharedHandle() const { return m_data; }

    HGDIOBJ m_hObject = nullptr;

protected:
    void SetHandle(std::shared_ptr<GdiHandle> data);

private:
    std::shared_ptr<GdiHandle> m_data;
};

// Win32-style helpers over handles.
BOOL DeleteObject(HGDIOBJ h);
int GetObject(HGDIOBJ h, int size, void* out);
DWORD GetObjectType(HGDIOBJ h);
