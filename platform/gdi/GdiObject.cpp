/*
 * Ties the C++ drawing objects to reference-counted handle records. A wrapper holds a shared
 * reference to its record, and a non-stock record points back at the wrapper that claimed it last;
 * both links change together in SetHandle. Looking up a handle returns that owner if there is one,
 * else a wrapper from one of two maps: a temporary one emptied by DeleteTempMap, or a lasting one
 * for stock objects. Deleting drops a reference, and the record goes when the last holder lets go.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/StockObjects.h"

#include <cstring>
#include <unordered_map>

namespace {

// Wrappers made for handles whose own object is gone (or never existed).
std::unordered_map<GdiHandle*, std::unique_ptr<CGdiObject>>& TempMap()
{
    static std::unordered_map<GdiHandle*, std::unique_ptr<CGdiObject>> map;
    return map;
}

std::unordered_map<GdiHandle*, std::unique_ptr<CGdiObject>>& StockMap()
{
    static std::unordered_map<GdiHandle*, std::unique_ptr<CGdiObject>> map;
    return map;
}

// The wrapper's class must match the record's type, because typed lookups such as
// CFont::FromHandle static_cast the result without a check.
std::unique_ptr<CGdiObject> NewWrapper(DWORD type)
{
    switch (type) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
    }
}

} // namespace

CGdiObject::~CGdiObject()
{
    // The record may live on in a DC or another wrapper, so the back pointer must not be left
    // aimed at a dead object. A later claimant's pointer is left alone.
    if (m_data && m_data->owner == this)
        m_data->owner = nullptr;
}

void CGdiObject::SetHandle(std::shared_ptr<GdiHandle> data)
{
    // Give up the old record before replacing the reference, since the assignment below may free
    // it.
    if (m_data && m_data->owner == this)
        m_data->owner = nullptr;
    m_data = std::move(data);
    m_hObject = m_data.get();
    // Stock records are shared by many wrappers, so none of them becomes the owner.
    if (m_data && !m_data->stock)
        m_data->owner = this;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_data)
        return FALSE;
    // The shared wrapper of a stock object stays attached.
    if (m_data->stock) {
        auto it = StockMap().find(m_hObject);
        if (it != StockMap().end() && it->second.get() == this)
            return FALSE;
    }
    SetHandle(nullptr);
    return TRUE;
}

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h)
        return FALSE;
    SetHandle(h->shared_from_this());
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (m_data && m_data->owner == this)
        m_data->owner = nullptr;
    // A detached handle must outlive this object: keep it in the temporary map.
    if (m_data && !m_data->stock && !TempMap().count(h)) {
        auto w = NewWrapper(m_data->type);
        w->SetHandle(m_data);
        // SetHandle made the map's wrapper the owner; clearing that lets lookups go through the
        // map until some object attaches the handle.
        w->m_data->owner = nullptr;
        TempMap()[h] = std::move(w);
    }
    m_data.reset();
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return Attach(::GetStockObject(index));
}

int CGdiObject::GetObject(int size, void* out) const
{
    return ::GetObject(m_hObject, size, out);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    if (h->owner)
        return h->owner;
    // Stock objects keep one wrapper for good: an "old object" pointer that a
    // caller holds across idle time stays valid.
    auto& map = h->stock ? StockMap() : TempMap();
    auto it = map.find(h);
    if (it != map.end())
        return it->second.get();
    auto w = NewWrapper(h->type);
    w->SetHandle(h->shared_from_this());
    // Undoes the claim SetHandle just made: a temporary wrapper must not pass for the handle's own
    // object.
    h->owner = nullptr;
    CGdiObject* raw = w.get();
    map[h] = std::move(w);
    return raw;
}

void CGdiObject::DeleteTempMap()
{
    TempMap().clear();
}

BOOL DeleteObject(HGDIOBJ h)
{
    if (!h || h->stock)
        return FALSE;
    if (h->owner)
        return h->owner->DeleteObject();
    // Drops the temporary wrapper's reference, which frees the record unless something else still
    // holds it.
    TempMap().erase(h);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    return h ? h->type : 0;
}

namespace {
template <class T>
int CopyOut(const T& value, int size, void* out)
{
    // A null buffer asks for the size needed. Otherwise a short buffer gets the leading bytes, and
    // a size of zero or less copies nothing.
    if (!out)
        return int(sizeof(T));
    const int n = std::min<int>(size, int(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(out, &value, size_t(n));
    return n;
}
} // namespace

int GetObject(HGDIOBJ h, int size, void* out)
{
    if (!h)
        return 0;
    switch (h->type) {
    case OBJ_PEN: return CopyOut(static_cast<PenHandle*>(h)->lp, size, out);
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushHandle*>(h);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        lb.lbHatch = uintptr_t(b->hatch);
        return CopyOut(lb, size, out);
    }
    case OBJ_FONT: return CopyOut(static_cast<FontHandle*>(h)->lf, size, out);
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapHandle*>(h);
        BITMAP bm;
        bm.bmType = 0;
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmBitsPixel = WORD(b->bitsPixel);
        bm.bmPlanes = 1;
        // Rounds a row up to 16 bits: 3 pixels at 24 bits are 72 bits, (72 + 15) / 16 = 5 words,
        // 10 bytes.
        bm.bmWidthBytes = ((bm.bmWidth * b->bitsPixel + 15) / 16) * 2;
        return CopyOut(bm, size, out);
    }
    default: return 0;
    }
}
