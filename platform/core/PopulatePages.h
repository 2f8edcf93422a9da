// Making a large buffer's pages resident in one call before it is written all over.
#pragma once

#include <cstddef>

// Buffers smaller than this are left to fault page by page: the call would cost more.
constexpr std::size_t kPopulateLeastBytes = 64 * 1024;

// Makes the whole pages inside [data, data + bytes) resident and writable.
// A page faulted in on first write costs several times more than one made
// resident here, most of all in a virtual machine; pixels of a new window or
// picture are all written at once, so they are made resident first. Does
// nothing where the system cannot (the pages then fault as before).
void PopulatePages(void* data, std::size_t bytes);
