/*
 * Packs a design item into one flat byte block for the clipboard and unpacks it again. Build and
 * Parse mirror each other through the two little-endian integer helpers, so a change of layout has
 * to be made in both. The format number both sides need comes from a string resource.
 */
#include "explorer/DesignItemBlock.h"

#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"

#include <cstring>

namespace {

constexpr UINT IDS_CLIPBOARD_FORMAT = 507;

void PutBlockInt(std::vector<BYTE>& out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(v >> shift));
}

int32_t BlockInt(const BYTE* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

} // namespace

std::vector<BYTE> DesignItemBlock::Build(DWORD kind, const CString& name, const void* blob, size_t size)
{
    // The size is written as 0 for a null blob, whatever the caller passed, so the head agrees
    // with the bytes that follow.
    std::vector<BYTE> out;
    PutBlockInt(out, int32_t(kind));
    PutBlockInt(out, kVersion);
    PutBlockInt(out, int32_t(blob ? size : 0));
    const char* text = name.GetString();
    out.insert(out.end(), text, text + std::strlen(text));
    out.push_back(0);
    if (blob && size)
        out.insert(out.end(), static_cast<const BYTE*>(blob), static_cast<const BYTE*>(blob) + size);
    return out;
}

BOOL DesignItemBlock::Parse(const BYTE* data, size_t size)
{
    // A size of exactly 12 is refused too, since even an empty name needs its zero byte.
    if (!data || size <= kHeadBytes || BlockInt(data + 4) != kVersion)
        return FALSE;
    const int32_t blobSize = BlockInt(data + 8);
    const void* zero = std::memchr(data + kHeadBytes, 0, size - kHeadBytes);
    if (blobSize < 0 || !zero)
        return FALSE;
    const size_t nameLength = size_t(static_cast<const BYTE*>(zero) - (data + kHeadBytes));
    const size_t blobAt = kHeadBytes + nameLength + 1;
    // Comparing with what remains avoids an overflowing sum. With a 4-byte name blobAt is 17, so a
    // 20-byte block can hold at most 3 blob bytes.
    if (size_t(blobSize) > size - blobAt)
        return FALSE;
    // Members change only after every check has passed.
    kind = DWORD(BlockInt(data));
    name = CString(reinterpret_cast<const char*>(data + kHeadBytes), int(nameLength));
    blob.assign(data + blobAt, data + blobAt + blobSize);
    return TRUE;
}

UINT DesignItemClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(LoadStringById(IDS_CLIPBOARD_FORMAT));
    return format;
}
