/*
 * Walks the nested chunks of an AVI file held in memory and turns the frames of its first video
 * stream into images. EachChunk checks every chunk's size against the bytes around it, and the
 * callbacks of ClipReader pick out what they know. The headers must be known before a frame can be
 * decoded, so the movie list is only remembered during the first walk and read after it. The
 * colour table and the last frame carry over from chunk to chunk: a palette change touches later
 * frames only, and an RLE frame is drawn over the one before.
 */
#include "platform/gdi/AviClip.h"

#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr size_t kChunkHeadBytes = 8;
constexpr size_t kListTypeBytes = 4;
constexpr size_t kMainHeaderBytes = 56;    // avih
constexpr size_t kStreamHeaderBytes = 48;  // strh, up to its rectangle
constexpr size_t kMicroSecondsAt = 0;      // avih: microseconds per frame
constexpr size_t kStreamTypeAt = 0;        // strh: 'vids', 'auds', ...
constexpr size_t kStreamScaleAt = 20;      // strh: the rate is rate / scale per second
constexpr size_t kStreamRateAt = 24;
constexpr size_t kPaletteChangeHeadBytes = 4;
constexpr size_t kPaletteEntryBytes = 4;   // red, green, blue, flags
constexpr int kPaletteEntries = 256;
constexpr int kMaxSide = 4096;
// The pixels of all frames together: a busy animation is small.
constexpr size_t kMaxClipPixels = size_t(1) << 24;
// Lists inside the movie list ('rec ') hold frames too; deeper nesting is no clip's.
constexpr int kMaxMovieDepth = 2;

// The first letter goes into the lowest byte, as Le32 reads it from a file, so the two compare
// directly: "RIFF" gives 0x46464952.
constexpr DWORD Tag(const char (&s)[5])
{
    return DWORD(BYTE(s[0])) | DWORD(BYTE(s[1])) << 8 | DWORD(BYTE(s[2])) << 16 | DWORD(BYTE(s[3])) << 24;
}

// Put together byte by byte, so p needs no alignment; the caller makes sure that four bytes are
// there.
DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Points into the caller's bytes and owns nothing; size counts neither the head nor a pad byte.
struct Chunk {
    DWORD id;
    const BYTE* data;
    size_t size;
};

// Each chunk of the bytes in turn; false when a chunk's size runs past them,
// unless `cut` takes such a chunk as far as the bytes go (a file cut short
// keeps the frames it holds). A missing pad byte at the end is no damage.
bool EachChunk(const BYTE* data, size_t size, const std::function<bool(const Chunk&)>& visit, bool cut = false)
{
    size_t at = 0;
    while (size - at >= kChunkHeadBytes) {
        const DWORD id = Le32(data + at);
        size_t length = Le32(data + at + 4);
        at += kChunkHeadBytes;
        // Compared with what is left rather than by adding to `at`, which a huge length could
        // overflow. `at` never passes size, so the subtraction cannot wrap.
        if (length > size - at && !cut)
            return false;
        length = std::min(length, size - at);
        // A visitor returning false ends the walk, and the caller sees the same false as for
        // damage.
        if (!visit(Chunk{id, data + at, length}))
            return false;
        // Chunks start at even offsets: a length of 5 moves on by 6, or by 5 when those are the
        // last bytes.
        at += std::min(length + (length & 1), size - at);
    }
    return true;
}

// A list's type and contents; false when the chunk is no list.
bool ListOf(const Chunk& c, DWORD* type, Chunk* contents)
{
    // The size check comes before the type is read and keeps the subtraction below from wrapping.
    if (c.id != Tag("LIST") || c.size < kListTypeBytes)
        return false;
    *type = Le32(c.data);
    *contents = Chunk{c.id, c.data + kListTypeBytes, c.size - kListTypeBytes};
    return true;
}

// What a frame chunk of stream n is called: two digits, then its kind.
DWORD StreamChunk(int stream, const char kind[2])
{
    // Stream 1 with "dc" gives "01dc". Two digits hold streams up to 99, which UsableFormat checks
    // before any frame is looked for.
    return DWORD('0' + stream / 10) | DWORD('0' + stream % 10) << 8 | DWORD(BYTE(kind[0])) << 16 |
           DWORD(BYTE(kind[1])) << 24;
}

// Good for one Read, which moves the collected clip out.
class ClipReader {
public:
    explicit ClipReader(size_t maxFrames) : m_maxFrames(maxFrames) {}

    AviClip Read(const BYTE* data, size_t size)
    {
        // The size in the file counts the four type bytes but not the head, hence the subtraction
        // below. It is held to the bytes present: a file of 1000 bytes gives at most 992. The
        // caller has checked that at least 12 bytes are there.
        const size_t riff = std::min<size_t>(Le32(data + 4), size - kChunkHeadBytes);
        if (riff < kListTypeBytes)
            return {};
        std::optional<Chunk> movie;
        EachChunk(data + kChunkHeadBytes + kListTypeBytes, riff - kListTypeBytes, [&](const Chunk& c) {
            DWORD type = 0;
            Chunk contents{};
            if (!ListOf(c, &type, &contents))
                return true;
            // A damaged header list ends the walk, so a movie list behind it is not found and the
            // clip stays empty.
            if (type == Tag("hdrl"))
                return ReadHeaders(contents);
            if (type == Tag("movi") && !movie)
                movie = contents;
            return true;
        }, true);
        if (!m_bVideo || m_bSound || !movie || !UsableFormat())
            return {};
        // The result is not needed: whether damage or the frame limit ended the reading, the
        // frames taken so far are the clip.
        ReadMovie(*movie, 0);
        return std::move(m_clip);
    }

private:
    bool ReadHeaders(const Chunk& headers)
    {
        return EachChunk(headers.data, headers.size, [&](const Chunk& c) {
            DWORD type = 0;
            Chunk contents{};
            // Rounded to the nearest millisecond: 66667 gives 67. A zero here leaves the rate to
            // the stream header.
            if (c.id == Tag("avih") && c.size >= kMainHeaderBytes)
                m_clip.frameMs = (Le32(c.data + kMicroSecondsAt) + 500) / 1000;
            else if (ListOf(c, &type, &contents) && type == Tag("strl"))
                ReadStream(contents);
            return true;
        });
    }

    void ReadStream(const Chunk& stream)
    {
        // Streams of every type are counted, since the frame chunks are named by the stream's
        // place among all of them.
        const int index = m_nStreams++;
        bool video = false;
        EachChunk(stream.data, stream.size, [&](const Chunk& c) {
            if (c.id == Tag("strh") && c.size >= kStreamHeaderBytes) {
                const DWORD type = Le32(c.data + kStreamTypeAt);
                m_bSound = m_bSound || type == Tag("auds");
                // Only the first video stream is taken. `video` lasts for this one list, so the
                // format of another stream is not mistaken for it; strh has to come before strf.
                video = type == Tag("vids") && !m_bVideo;
                if (video) {
                    m_bVideo = true;
                    m_nVideo = index;
                    const DWORD scale = Le32(c.data + kStreamScaleAt), rate = Le32(c.data + kStreamRateAt);
                    // Used when the main header gave no rate: scale 1 and rate 15 give 66 ms, and
                    // a rate of 2000 gives 1 rather than 0. The product is 64 bits wide so that a
                    // large scale does not overflow.
                    if (m_clip.frameMs == 0 && scale > 0 && rate > 0)
                        m_clip.frameMs = UINT(std::max<unsigned long long>(1, 1000ULL * scale / rate));
                }
            } else if (c.id == Tag("strf") && video && c.size >= sizeof(BITMAPINFOHEADER)) {
                std::memcpy(&m_header, c.data, sizeof m_header);
                const size_t table = std::min<size_t>(m_header.biSize, c.size);
                // Only whole entries inside the chunk are copied: a 40-byte header in a chunk of
                // 104 bytes brings 16 colours, and the others stay black.
                for (size_t i = 0; i < size_t(kPaletteEntries) && table + (i + 1) * 4 <= c.size; ++i)
                    std::memcpy(&m_palette[i], c.data + table + i * 4, 4);
                m_bFormat = true;
            }
            return true;
        });
    }

    bool UsableFormat() const
    {
        const LONG height = m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight;
        const bool rle = m_header.biCompression == BI_RLE8 && m_header.biBitCount == 8 && m_header.biHeight > 0;
        const bool plain = m_header.biCompression == BI_RGB;
        // One frame of the largest size, 4096 by 4096, is exactly kMaxClipPixels, so it still
        // passes in TakeFrame and a second one does not.
        return m_bFormat && m_nVideo < 100 && (rle || plain) && m_header.biWidth > 0 && m_header.biWidth <= kMaxSide &&
               height > 0 && height <= kMaxSide;
    }

    // The frames and palette changes in their order; false at the first damage.
    bool ReadMovie(const Chunk& movie, int depth)
    {
        return EachChunk(movie.data, movie.size, [&](const Chunk& c) {
            if (m_clip.frames.size() >= m_maxFrames)
                return false;
            DWORD type = 0;
            Chunk contents{};
            // The movie list is depth 0 and a list in it depth 1; a list inside that one ends the
            // reading.
            if (ListOf(c, &type, &contents))
                return depth + 1 < kMaxMovieDepth && ReadMovie(contents, depth + 1);
            // Both names are treated alike: the compression in the header decides how the bytes
            // are decoded.
            if (c.id == StreamChunk(m_nVideo, "db") || c.id == StreamChunk(m_nVideo, "dc"))
                return TakeFrame(c);
            if (c.id == StreamChunk(m_nVideo, "pc"))
                return ChangePalette(c);
            return true;
        });
    }

    bool TakeFrame(const Chunk& c)
    {
        const size_t height = size_t(m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight);
        // Counted before decoding, and for empty frames too. At 320 by 240 a frame is 76800
        // pixels, so 218 frames fit.
        m_nPixels += size_t(m_header.biWidth) * height;
        if (m_nPixels > kMaxClipPixels)
            return false;
        // An empty frame repeats the one before.
        if (c.size == 0) {
            // With no frame before it there is nothing to repeat, and the empty one is dropped.
            if (!m_clip.frames.empty())
                m_clip.frames.push_back(m_clip.frames.back());
            return true;
        }
        const std::vector<BYTE> info = Info();
        const bool rle = m_header.biCompression == BI_RLE8;
        // RLE data may skip pixels, which then keep what the previous frame showed; an
        // uncompressed frame replaces the whole picture.
        const QImage frame = rle && !m_clip.frames.empty()
                                 ? CDib::DecodeOver(m_clip.frames.back(), info.data(), std::ptrdiff_t(info.size()),
                                                    c.data, std::ptrdiff_t(c.size))
                                 : CDib::Decode(info.data(), std::ptrdiff_t(info.size()), c.data,
                                                std::ptrdiff_t(c.size));
        if (frame.isNull())
            return false;
        m_clip.frames.push_back(frame);
        return true;
    }

    bool ChangePalette(const Chunk& c)
    {
        if (c.size < kPaletteChangeHeadBytes)
            return false;
        const int first = c.data[0];
        // A count byte of 0 means all 256 entries, which fits only with a first entry of 0.
        // Sixteen entries need a chunk of at least 4 + 64 bytes.
        const int count = c.data[1] == 0 ? kPaletteEntries : c.data[1];
        if (first + count > kPaletteEntries || c.size < kPaletteChangeHeadBytes + size_t(count) * kPaletteEntryBytes)
            return false;
        for (int i = 0; i < count; ++i) {
            const BYTE* entry = c.data + kPaletteChangeHeadBytes + size_t(i) * kPaletteEntryBytes;
            // The file has red first, RGBQUAD has blue first; the flags are dropped.
            m_palette[size_t(first + i)] = RGBQUAD{entry[2], entry[1], entry[0], 0};
        }
        return true;
    }

    // The frames' header as a DIB's: its own 40 bytes and the colour table now in force.
    std::vector<BYTE> Info() const
    {
        BITMAPINFOHEADER h = m_header;
        // The stream's header may have named a longer size, but here the colour table follows
        // right after the 40 bytes.
        h.biSize = sizeof h;
        h.biSizeImage = 0;
        const int colours = CDib::ColorCount(h);
        std::vector<BYTE> info(sizeof h + size_t(colours) * sizeof(RGBQUAD));
        std::memcpy(info.data(), &h, sizeof h);
        std::memcpy(info.data() + sizeof h, m_palette.data(), size_t(colours) * sizeof(RGBQUAD));
        return info;
    }

    size_t m_maxFrames;
    AviClip m_clip;
    // Sum over the frames met so far, repeated ones included.
    size_t m_nPixels = 0;
    int m_nStreams = 0;
    int m_nVideo = 0;
    bool m_bVideo = false;
    bool m_bSound = false;
    bool m_bFormat = false;
    BITMAPINFOHEADER m_header;
    // Filled from the stream format, then altered in place by palette changes.
    std::vector<RGBQUAD> m_palette = std::vector<RGBQUAD>(kPaletteEntries);
};

} // namespace

bool IsAviFile(const BYTE* data, size_t size)
{
    return data && size >= kChunkHeadBytes + kListTypeBytes && Le32(data) == Tag("RIFF") &&
           Le32(data + kChunkHeadBytes) == Tag("AVI ");
}

AviClip ReadAviClip(const BYTE* data, size_t size, size_t maxFrames)
{
    // This check is what lets Read take the size at offset 4 and subtract the head without looking
    // again.
    if (!IsAviFile(data, size) || maxFrames == 0)
        return {};
    return ClipReader(maxFrames).Read(data, size);
}
