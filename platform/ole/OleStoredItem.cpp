#include "platform/ole/OleStoredItem.h"

#include "platform/gdi/DC.h"

namespace {

// A stored item opens with a new-class tag: the tag, the schema, the name's
// length (16 bits each), then the class name.
constexpr unsigned kNewClassTag = 0xFFFF;
constexpr size_t kClassTag = 0;
constexpr size_t kClassNameLength = 4;
constexpr size_t kClassTagHead = 6;

unsigned Word(const BYTE* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

} // namespace

COleStoredItem::COleStoredItem(const BYTE* bytes, size_t count)
{
    if (bytes && count)
        m_bytes.assign(bytes, bytes + count);
    if (count < kClassTagHead || Word(bytes + kClassTag) != kNewClassTag)
        return;
    const size_t length = Word(bytes + kClassNameLength);
    if (length > 0 && kClassTagHead + length <= count)
        m_className = CString(reinterpret_cast<const char*>(bytes + kClassTagHead), int(length));
}

void COleStoredItem::Draw(CDC* dc, const RECT& rect) const
{
    if (!dc || m_className.IsEmpty())
        return;
    RECT r = rect;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_className, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
}
