// The picture codecs' library, loaded when a picture first needs it: it
// brings some forty codec libraries with it, which a program that shows no
// such picture never needs at start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class MagickLibrary {
public:
    struct Calls; // the library's functions

    // The loaded library; null when it cannot be loaded.
    static const MagickLibrary* Get();

    enum class ReadResult { kRead, kCannotRead, kTooLarge, kNoMemory };
    // Reads the picture at `source` ("FORMAT:path") as rows of BGR bytes; a
    // picture of more than `maxPixels` pixels is not decoded. `indexed`: it
    // has a palette of at most 256 colours.
    ReadResult Read(const std::string& source, std::size_t maxPixels, std::size_t& width, std::size_t& height,
                    std::vector<unsigned char>& bgr, bool& indexed) const;
    // Writes rows of RGB bytes to `target` ("FORMAT:path"); quality < 0 keeps the format's own.
    bool Write(const std::string& target, std::size_t width, std::size_t height, const unsigned char* rgb,
               int quality) const;

private:
    explicit MagickLibrary(const Calls* calls) : m_calls(calls) {}
    const Calls* m_calls;
};
