// Builds an undo record in one growing block of little-endian words: a fixed
// head whose offset and count words are filled in as the variable parts are
// appended behind it.
#pragma once

#include "platform/core/Rect.h"
#include "units/LineStyle.h"
#include "units/UndoWords.h"

#include <cstring>
#include <vector>

class UndoRecordWriter {
public:
    int Size() const { return int(m_bytes.size()); }
    const BYTE* Data() const { return m_bytes.data(); }
    void Int(int32_t v)
    {
        m_bytes.resize(m_bytes.size() + 4);
        UndoEntry::WriteInt(m_bytes.data() + m_bytes.size() - 4, v);
    }
    void Point(POINT p)
    {
        Int(p.x);
        Int(p.y);
    }
    void Bytes(const void* data, int n)
    {
        const BYTE* b = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void Style(const CLineStyle& style)
    {
        int32_t width;
        std::memcpy(&width, &style.width, 4);
        for (int32_t w : {style.drawnWidth, width, int32_t(style.styleCode), int32_t(style.lineColour),
                          int32_t(style.gapColour), style.hidden})
            Int(w);
    }
    // Overwrites the word at a byte offset already written.
    void IntAt(int offset, int32_t v) { UndoEntry::WriteInt(m_bytes.data() + offset, v); }

private:
    std::vector<BYTE> m_bytes;
};

// Reading a record in the log back.
inline int32_t RecordInt(const BYTE* record, int offset) { return UndoEntry::ReadInt(record + offset); }
inline POINT RecordPoint(const BYTE* record, int offset)
{
    return POINT{RecordInt(record, offset), RecordInt(record, offset + 4)};
}
inline CLineStyle RecordStyle(const BYTE* record, int offset)
{
    namespace field = line_style_record;
    CLineStyle s;
    s.drawnWidth = RecordInt(record, offset + field::kDrawnWidth);
    const int32_t width = RecordInt(record, offset + field::kWidthPoints);
    std::memcpy(&s.width, &width, 4);
    s.styleCode = DWORD(RecordInt(record, offset + field::kStyleCode));
    s.lineColour = COLORREF(RecordInt(record, offset + field::kLineColour));
    s.gapColour = COLORREF(RecordInt(record, offset + field::kGapColour));
    s.hidden = RecordInt(record, offset + field::kHidden);
    return s;
}
constexpr int kStyleBytes = kLineStyleBytes;
