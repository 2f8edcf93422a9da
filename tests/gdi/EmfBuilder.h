// A metafile written record by record, for the player's tests and the
// fuzz harness's seeds.
#pragma once

#include "platform/gdi/EnhMetaFile.h"

#include <QByteArray>
#include <cstring>
#include <vector>

// Builds a metafile of 100x100 reference pixels at 96 per inch.
class EmfBuilder {
public:
    EmfBuilder()
    {
        ENHMETAHEADER h;
        h.rclBounds = RECT{0, 0, 99, 99};
        h.rclFrame = RECT{0, 0, 2645, 2645};
        h.szlDevice = SIZE{960, 960};
        h.szlMillimeters = SIZE{254, 254};
        m_bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
    // The fields, then `tail` (strings, advances, bitmaps) padded to words.
    EmfBuilder& Add(DWORD type, const std::vector<DWORD>& fields, const QByteArray& tail = {})
    {
        const DWORD size = DWORD(8 + 4 * fields.size() + (tail.size() + 3) / 4 * 4);
        Put(type);
        Put(size);
        for (DWORD f : fields)
            Put(f);
        m_bytes += tail;
        m_bytes.append((4 - tail.size() % 4) % 4, '\0');
        return *this;
    }
    QByteArray Finish()
    {
        Add(14, {0, 16, 20}); // EOF
        ENHMETAHEADER h;
        std::memcpy(&h, m_bytes.constData(), sizeof h);
        h.nBytes = DWORD(m_bytes.size());
        std::memcpy(m_bytes.data(), &h, sizeof h);
        return m_bytes;
    }

private:
    void Put(DWORD v) { m_bytes.append(reinterpret_cast<const char*>(&v), 4); }
    QByteArray m_bytes;
};
