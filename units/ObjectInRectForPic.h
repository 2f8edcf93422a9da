// CObjectInRectForPic: a picture placed in a unit's text. It keeps the
// picture as a long-binary picture value (a BMP behind the picture marker, or
// a compressed file behind the compressed-picture marker) and draws it at its
// display size.
//
// Stored form (Serialize):
//   offset  size  content
//   0       4     byte count N (int32)
//   4       N     the long-binary picture value, when N > 0
//   4+N     4     display width (int32, screen pixels)
//   8+N     4     display height (int32)
#pragma once

#include "units/ObjectInRect.h"

#include "platform/core/Types.h"

#include <vector>

class CObjectInRectForPic : public CObjectInRect {
    DECLARE_DYNCREATE(CObjectInRectForPic)

public:
    CObjectInRectForPic() = default;
    ~CObjectInRectForPic() override = default;

    void Serialize(CArchive& ar) override;
    int GetPictureWidth() override;
    int GetPictureHeight() override;
    void SetSize(int width, int height) override;
    int LoadFromDataObject(COleDataObject* data, const RECT* unitRect) override;
    int GetDisplayWidth(IUnitHostDocument* doc) override;
    int GetDisplayHeight(IUnitHostDocument* doc) override;
    void Draw(CDC* dc, IUnitHostDocument* doc, const RECT* clip, int x, int y) override;
    CObjectInRect* Clone() override;
    int GetHeight() override { return m_nHeight; }
    int GetWidth() override { return m_nWidth; }
    void Clear() override;
    int LoadFromFile(const char* path, const RECT* unitRect) override;
    void DrawAtSize(CDC* dc, const RECT* clip, int x, int y) override;
    // Takes the bytes (a long-binary picture value) and prepares the picture.
    int SetData(const BYTE* bytes, int count);

    // The BMP file image to draw, or null; valid until the object changes.
    const BYTE* GetPicture() const;
    size_t GetPictureSize() const;
    int GetPictureType() const { return m_nType; }
    const std::vector<BYTE>& GetStoredBytes() const { return m_stored; }
    // Whether the decoded picture is a copy of its own (a compressed picture).
    BOOL OwnsDecodedCopy() const { return !m_decoded.empty(); }

private:
    int Prepare();
    // Finds the picture in the stored bytes (decoding a compressed one); 0
    // when it is no drawable BMP image.
    int LocatePicture();
    void LimitToUnit(const RECT* unitRect);
    void Stretch(CDC* dc, int x, int y, int w, int h, int srcY, int srcH) const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<BYTE> m_stored;
    std::vector<BYTE> m_decoded; // a compressed picture, decoded
    size_t m_nPictureAt = 0;     // where the BMP image starts in the stored bytes
    bool m_bHasPicture = false;
    int m_nType = 0;
};
