// The two orientations of the structure edits, so that one routine serves
// rows and columns. A row edit works on a horizontal line: across it lie
// the rows above ("before") and below ("after"), and the line runs to the
// right ("next"). A column edit works on a vertical line with the columns
// left and right of it, the line running down.
#pragma once

#include "grid/GridNode.h"

struct LatticeAxis {
    bool rows;

    // The coordinate across the line, stored and displayed.
    int32_t& Across(CGridNode& n) const { return rows ? n.y : n.x; }
    int32_t Across(const CGridNode& n) const { return rows ? n.y : n.x; }
    int32_t& ZoomAcross(CGridNode& n) const { return rows ? n.zoomY : n.zoomX; }
    int32_t ZoomAcross(const CGridNode& n) const { return rows ? n.zoomY : n.zoomX; }
    // The coordinate along the line.
    int32_t Along(const CGridNode& n) const { return rows ? n.x : n.y; }
    int32_t ZoomAlong(const CGridNode& n) const { return rows ? n.zoomX : n.zoomY; }
    // Links across the line and along it.
    int32_t& Before(CGridNode& n) const { return rows ? n.up : n.left; }
    int32_t Before(const CGridNode& n) const { return rows ? n.up : n.left; }
    int32_t& After(CGridNode& n) const { return rows ? n.down : n.right; }
    int32_t After(const CGridNode& n) const { return rows ? n.down : n.right; }
    int32_t& Prev(CGridNode& n) const { return rows ? n.left : n.up; }
    int32_t Prev(const CGridNode& n) const { return rows ? n.left : n.up; }
    int32_t& Next(CGridNode& n) const { return rows ? n.right : n.down; }
    int32_t Next(const CGridNode& n) const { return rows ? n.right : n.down; }
    // The style of the segment along the line from a node, and across it.
    CLineStyle& LineStyle(CGridNode& n) const { return rows ? n.rightStyle : n.downStyle; }
    const CLineStyle& LineStyle(const CGridNode& n) const { return rows ? n.rightStyle : n.downStyle; }
    CLineStyle& CrossStyle(CGridNode& n) const { return rows ? n.downStyle : n.rightStyle; }
    const CLineStyle& CrossStyle(const CGridNode& n) const { return rows ? n.downStyle : n.rightStyle; }
    // Node direction codes of the four links.
    int BeforeDir() const { return rows ? 1 : 0; }
    int AfterDir() const { return rows ? 3 : 2; }
    int PrevDir() const { return rows ? 0 : 1; }
    int NextDir() const { return rows ? 2 : 3; }
    // The corner of a cell before the line that lies on the line where the
    // cell begins along it (bottom-left above a row line, top-right left of
    // a column line), as an index of {TL, TR, BR, BL}.
    int BeforeCorner() const { return rows ? 3 : 1; }
};

constexpr LatticeAxis kRowAxis{true};
constexpr LatticeAxis kColumnAxis{false};
