// The diagonal-lines dialog (145): how many lines, from which corner, where
// the second and third lines end on the far sides, their width and colour.
#pragma once

#include "dialogs/ColorCombo.h"
#include "dialogs/DrawnControl.h"
#include "platform/ui/Dialog.h"
#include "units/DiagonalLineStyle.h"

#include <array>

// A drawn control that also reports the mouse moving over it.
class CHoverControl : public CDrawnControl {
public:
    using Move = std::function<void(CPoint clientPoint)>;
    void SetMove(Move move) { m_move = std::move(move); }

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    Move m_move;
};

class CDlgOblique : public CDialog {
public:
    enum { IDD = 145 };
    enum Side { kNoSide = -1, kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
    enum CountIndex { kOneLine = 0, kTwoLines = 1, kThreeLines = 2, kNoLines = 3 };
    static constexpr int kWidthCount = 9;
    static const float kWidthPoints[kWidthCount];

    explicit CDlgOblique(CWnd* pParent = nullptr);

    // Presets from a unit's record; a record without lines only sets black.
    void LoadFromRecord(const DiagonalLineStyle& record);
    // 1 to 3, 0 for "无".
    int GetLineCount() const { return m_nCountIndex == kNoLines ? 0 : m_nCountIndex + 1; }
    int GetCorner() const { return m_nCorner; }
    COLORREF GetColor() const { return m_crColor; }
    int GetPixelWidth() const { return m_nPixelWidth; }
    float GetPointWidth() const { return m_fPointWidth; }
    // The corner's two far-side positions, in the record's order.
    void GetEndPoints(BYTE* first, BYTE* second) const;
    int GetCountIndex() const { return m_nCountIndex; }
    int GetWidthIndex() const { return m_nWidthIndex; }
    int GetSidePosition(int side) const { return m_sides[size_t(side)]; }
    int GetHotSide() const { return m_nHotSide; }
    int GetHotTick() const { return m_nHotTick; }

    BOOL OnInitDialog() override;
    // The mouse at a point of the tick area (client coordinates of 1037).
    void HoverTickArea(CPoint point);
    // A click there: applies the hot tick to a far side of the corner.
    void ClickTickArea();
    void ChooseCorner(int corner);

    // One corner's pattern into a rectangle: position p on a side at p/8.
    static void DrawCornerPattern(CDC* dc, const CRect& r, int corner, int countIndex, const int sides[4],
                                  COLORREF colour, int width);

private:
    void OnCount(UINT id);
    void OnWidth();
    void OnColour();
    void DrawTickMarks(CDC* dc, const CRect& area) const;
    CRect PreviewInArea() const;
    void RedrawAll();
    bool IsFarSide(int side) const;

    int m_nCountIndex = kTwoLines;
    int m_nWidthIndex = 2;
    COLORREF m_crColor = 0;
    float m_fPointWidth = 1.0f;
    int m_nPixelWidth = 1;
    int m_nCorner = 0;
    int m_nHotSide = kNoSide;
    int m_nHotTick = 0;
    std::array<int, 4> m_sides = {4, 4, 4, 4};
    CColorCombo m_colour;
    CComboBox m_widths;
    CDrawnControl m_corners[4];
    CDrawnControl m_preview;
    CHoverControl m_tickArea;
};
