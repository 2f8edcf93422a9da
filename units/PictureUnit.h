// CPictureUnit: the unit of a long-binary field holding a picture (own field
// type 11) or a metafile (13). It shows the bound cell's value stretched,
// fitted, at natural size with the view's two picture scroll bars, or as a
// short description; nothing can be typed into it.
#pragma once

#include "units/Unit.h"

#include <vector>

class CScrollBar;

// How a picture field's bytes give their BMP file image: decoded into a copy
// (compressed pictures, picture file names), or lying in the bytes from an
// offset (plain pictures); neither when they give none.
struct DecodedPictureValue {
    std::vector<BYTE> copy;
    size_t inBytesAt = 0;
};
DecodedPictureValue DecodePictureValue(const std::vector<BYTE>& bytes);
// The BMP file image of a picture field's bytes as a copy; empty when none.
std::vector<BYTE> PictureValueToBmpFile(const std::vector<BYTE>& bytes);

class CPictureUnit : public CUnit {
public:
    enum DisplayMode { kStretch = 1, kNatural = 3, kFit = 4, kDescription = 5 };
    enum FieldType { kPictureField = 11, kMetafileField = 13 };

    CPictureUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    int CanEdit(int = 0) override { return 0; }
    int IsFieldTypeSupported(short daoType) override;
    int GetDisplayMode() override { return m_nDisplayMode; }
    void SetDisplayMode(int mode) override { m_nDisplayMode = mode; }
    int OnLeave(CDC** dc) override;
    int IsPictureBound() override { return m_nFieldType == kPictureField; }
    int IsMetafileUnit() override { return m_nFieldType == kMetafileField; }
    int CanPaste() override { return 1; }
    int CanCut() override { return 0; }
    int Paste(CDC*, COleDataObject*, int, const char*) override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }
    int CopySelection() override { return 0; }
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }
    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int OnKeyDown(UINT, CDC*, int = 1, const int* = nullptr, int = 0) override { return 1; }
    int UpdateCaret(CDC* dc, int remeasure) override;
    int Redraw(CDC* dc, const RECT* clip = nullptr, int useTextRect = 0, int unused = 0) override;
    // On paper, in the page rectangle: the description as text, else the
    // cell's picture file stretched, the metafile, or the stored picture by
    // the display mode (natural size: the part the unit shows, scaled).
    int DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                    const RECT* backgroundRect, int firstLine, int lineCount, BOOL background) override;
    int Refresh(CDC* dc, const RECT* clip) override;
    void OnButtonDown(CDC* dc, UINT flags, POINT point) override;
    void OnMouseMove(CDC* dc, POINT point) override;
    int OnScrollBarHit(CDC* dc, POINT point) override;
    virtual void OnVScrollBar(CScrollBar* bar, CDC* dc, UINT code, int thumb);
    virtual void OnHScrollBar(CScrollBar* bar, CDC* dc, UINT code, int thumb);

    void SetFieldType(int type) { m_nFieldType = type; }
    int GetFieldType() const { return m_nFieldType; }
    // Stores the mode and, with a DC, redraws the whole unit.
    void SetDisplayMode(int mode, CDC* dc);
    // 1 when the cell holds a picture, compressed picture or picture file name value.
    int HasStoredPicture() const;
    // 1 when the cell holds a metafile or metafile name value.
    int HasStoredMetafile() const;
    // 1 when a cell is attached that holds a picture, or a text naming one.
    int HasContent() const;
    // The cell's decoded picture (a BMP file image), or null.
    const BYTE* GetDecodedPicture() const;
    // Decodes the cell's bytes once; null without bytes.
    const BYTE* DecodeStoredPicture();
    void DrawPicture(CDC* dc);
    // The cell's picture as a new image the caller owns; null when none.
    class CPictureImage* CreatePictureImage() const;
    // "图片" (with ": " and the path for a file name), "图元", or empty.
    CString GetDescriptionText() const;

private:
    // The cell's text: a picture file's path when the field holds no bytes.
    CString CellText() const;
    // The stored picture on paper in dest by the display mode; nothing
    // around it is painted.
    void PrintPicture(CDC* dc, const CRect& dest);
    int ScrollBy(CScrollBar* bar, int* offset, UINT code, int thumb);
    CScrollBar* Bar(BOOL vertical) const;
    void HideBar(BOOL vertical) const;
    void ShowBarOver(CDC* dc, CScrollBar* bar, RECT strip, int range, int page, int position) const;

    int m_nDisplayMode = kFit;
    int m_nFieldType = kPictureField;
    int m_nScrollBarWidth = 0;
    int m_nScrollBarHeight = 0;
    POINT m_ptLast = {0, 0};
};

// A new image of the picture in a long-binary value; null for other values.
class CPictureImage* CreatePictureImageFromBlob(const BYTE* bytes, int count);
