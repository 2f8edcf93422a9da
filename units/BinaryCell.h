// CBinaryCell: what a unit bound to a long-binary field shows for the current
// record: the field's bytes, the cell's text (a picture path when there are
// no bytes), whether the cell is a placeholder, and the picture decoded from
// the bytes with its scroll offsets. The record-bound form attaches one to
// the unit (CUnit::AttachBinaryCell) for each record it shows; a content
// cell of a record-bound form keeps one that reads the cell's own bytes.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CBinaryCell {
public:
    // New bytes drop the decoded picture.
    void SetBytes(const BYTE* bytes, size_t count);
    // From now on the bytes are the first of two vectors another object owns
    // that holds any, else the second; set again, drop the decoded picture.
    void ReadFrom(const std::vector<BYTE>* first, const std::vector<BYTE>* second);
    // As a new cell reading from the same vectors, without making one.
    void Clear();
    const std::vector<BYTE>& GetBytes() const;
    int GetByteCount() const { return int(GetBytes().size()); }
    void SetText(const CString& text)
    {
        m_text = text;
        m_bCleared = false;
    }
    const CString& GetText() const { return m_text; }
    void SetPlaceholder(int placeholder)
    {
        m_bPlaceholder = placeholder;
        m_bCleared = false;
    }
    int IsPlaceholder() const { return m_bPlaceholder; }

    // The decoded picture (a BMP file image): a copy the cell owns, or a
    // place inside the bytes. Null when none.
    const BYTE* GetDecodedPicture() const;
    size_t GetDecodedSize() const;
    void SetDecodedCopy(std::vector<BYTE> picture);
    void SetDecodedInBytes(size_t offset);
    void ClearDecoded();
    BOOL OwnsDecoded() const { return !m_decoded.empty(); }

    // 1 when the bytes are an OLE value: longer than the marker prefix and
    // beginning with the OLE marker and its NUL.
    int HasOleValue() const;

    int m_nScrollX = 0;
    int m_nScrollY = 0;

private:
    // Nothing but the scroll offsets was set since the cell was made or
    // cleared: Clear and ClearDecoded then look at nothing else. Every
    // setter below clears it.
    bool m_bCleared = true;
    std::vector<BYTE> m_bytes;
    const std::vector<BYTE>* m_pFirst = nullptr;
    const std::vector<BYTE>* m_pSecond = nullptr;
    CString m_text;
    int m_bPlaceholder = 0;
    std::vector<BYTE> m_decoded;
    size_t m_nDecodedAt = 0;
    bool m_bDecodedInBytes = false;
};

// Whether the bytes begin with the marker text and its NUL.
BOOL BeginsWithMarker(const std::vector<BYTE>& bytes, const CString& marker);
// The NUL-terminated text that starts at `offset`; empty when it does not end
// inside the bytes.
CString TextInBytes(const std::vector<BYTE>& bytes, size_t offset);
