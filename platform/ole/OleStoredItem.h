// An OLE item kept as the bytes it was stored in, with the name of its
// stored class. No OLE server runs on this system: the item is never
// activated or changed, and it shows itself by its class's name.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CDC;

class COleStoredItem {
public:
    // The class name is read from an archived object's class tag at the
    // start of the bytes (0xFFFF, schema, name length, name); empty when
    // the bytes do not begin with one.
    COleStoredItem(const BYTE* bytes, size_t count);

    const CString& GetClassName() const { return m_className; }
    // The full user type name: the stored class's name.
    CString GetUserType() const { return m_className; }
    // An item that never runs never changes.
    BOOL IsModified() const { return FALSE; }
    const std::vector<BYTE>& GetBytes() const { return m_bytes; }
    // The item's name centred in the rectangle (its content aspect here).
    void Draw(CDC* dc, const RECT& rect) const;

private:
    std::vector<BYTE> m_bytes;
    CString m_className;
};
