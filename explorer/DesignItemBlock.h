// A design item on the clipboard, in the format "clipboard format for DBP
// node.": little-endian int32 kind word, int32 version 0x10000, int32 blob
// size n, the name's GBK bytes and a zero byte, then the n bytes of the item's
// stored form (n may be 0: an item with no stored form yet).
//
// A block comes from whatever program put it there: Parse takes it only
// when it holds its 12 head bytes, the name's zero lies inside it and
// 13 + name + n bytes fit it.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct DesignItemBlock {
    static constexpr int32_t kVersion = 0x10000;
    static constexpr size_t kHeadBytes = 12;

    DWORD kind = 0;
    CString name;
    std::vector<BYTE> blob;

    static std::vector<BYTE> Build(DWORD kind, const CString& name, const void* blob, size_t size);
    // FALSE, taking nothing, for a block of another version or one that does not hold together.
    BOOL Parse(const BYTE* data, size_t size);
};

// The format's number, registered on first use.
UINT DesignItemClipboardFormat();
