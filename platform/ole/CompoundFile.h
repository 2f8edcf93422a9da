// Compound files: named streams kept in one file in the layout of the
// desktop's structured storage. Table files keep their forms in one stream of
// one; libgsf reads and writes them, loaded on first use.
#pragma once

#include "platform/core/Types.h"

#include <string>
#include <vector>

class CCompoundFile {
public:
    // The eight bytes every compound file starts with.
    static constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

    static bool HasSignature(const BYTE* data, size_t size);
    // A whole compound file in `file` whose one stream `name` holds `bytes`;
    // false with `failure` (UTF-8) when it cannot be made.
    static bool Build(const char* name, const std::vector<BYTE>& bytes, std::vector<BYTE>& file, std::string& failure);
    // The stream `name` of the compound file in `data`; false with `failure`
    // when the file is damaged or has no such stream.
    static bool ReadStream(const BYTE* data, size_t size, const char* name, std::vector<BYTE>& stream,
                           std::string& failure);
};
