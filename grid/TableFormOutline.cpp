// The outline of one table-line segment with its joins: where lines meet at
// a node, the higher style class (or the outer border) runs through and the
// other segment stops at its edge, so crossing patterns never paint over
// each other. The outline becomes the clip of the segment's painting.
#include "grid/TableForm.h"

#include "grid/FormDocument.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "units/ScreenScale.h"

#include <algorithm>

namespace {

// An odd width splits unevenly: Half(5) is 2 and Rest(5) is 3. Half goes to the lower coordinates
// of a centre line and Rest to the higher ones, so neighbouring bands agree to the pixel.
int Half(int w) { return w >> 1; }
int Rest(int w) { return w - Half(w); }

// The start corners at A (along offsets from the node) for the widths of the
// lines on side 1 and side 2 and the line continuing behind A.
void StartCorners(int d, int w1, int w2, int wc, int* c1, int* c2)
{
    // With one side line and a line behind A, the open side runs up to the node. With one side
    // line alone the node is a bend, and the open side reaches back across it: d 100 and w1 5 give
    // c1 103 and c2 98, a slanted end.
    if (w1 >= 1 && w2 >= 1) {
        *c1 = d + Rest(w1);
        *c2 = d + Rest(w2);
    } else if (w1 >= 1 && wc >= 1) {
        *c1 = d + Rest(w1);
        *c2 = d;
    } else if (w2 >= 1 && wc >= 1) {
        *c1 = d;
        *c2 = d + Rest(w2);
    } else if (w1 >= 1) {
        *c1 = d + Rest(w1);
        *c2 = d - Half(w1);
    } else if (w2 >= 1) {
        *c1 = d - Half(w2);
        *c2 = d + Rest(w2);
    } else {
        *c1 = *c2 = d;
    }
}

void EndCorners(int v, int w1, int w2, int wc, int* c1, int* c2)
{
    // The mirror of StartCorners: the near edge is now v minus Half, and at a bend the open side
    // goes past the node by Rest. With v 200 and w1 5, c1 is 198 and c2 is 203.
    if (w1 >= 1 && w2 >= 1) {
        *c1 = v - Half(w1);
        *c2 = v - Half(w2);
    } else if (w1 >= 1 && wc >= 1) {
        *c1 = v - Half(w1);
        *c2 = v;
    } else if (w2 >= 1 && wc >= 1) {
        *c1 = v;
        *c2 = v - Half(w2);
    } else if (w1 >= 1) {
        *c1 = v - Half(w1);
        *c2 = v + Rest(w1);
    } else if (w2 >= 1) {
        *c1 = v + Rest(w2);
        *c2 = v - Half(w2);
    } else {
        *c1 = *c2 = v;
    }
}

struct AlongAcross {
    int along;
    int across;
};

} // namespace

int CTableForm::SegmentWidth(const CLineStyle& style, bool vertical, bool scaled) const
{
    if (!scaled)
        return style.drawnWidth;
    const CFormDocument* doc = GetDocument();
    if (!doc)
        return style.drawnWidth;
    // A vertical line's thickness is a horizontal length, so it takes the X scale, and a
    // horizontal line's takes the Y scale.
    return vertical ? doc->PointsToPixelsX(style.width) : doc->PointsToPixelsY(style.width);
}

void CTableForm::GetNodeLineWidths(int node, int widths[4], int scaled) const
{
    const CGridNode& n = Node(node);
    auto width = [&](int other, bool own, bool vertical) {
        if (other < 0)
            return 0;
        // A node holds the styles of the lines going right and down from it; those to its left and
        // above are read from the neighbour. A missing neighbour and a hidden line both give width
        // 0.
        const CGridNode& holder = own ? n : Node(other);
        const CLineStyle& s = vertical ? holder.downStyle : holder.rightStyle;
        return s.hidden ? 0 : SegmentWidth(s, vertical, scaled != 0);
    };
    // The order here is left, up, right, down. GetJoinPriority numbers the sides left, right, up,
    // down, so the two sets of indices must not be mixed.
    widths[0] = width(n.left, false, false);
    widths[1] = width(n.up, false, true);
    widths[2] = width(n.right, true, false);
    widths[3] = width(n.down, true, true);
}

// Positive lets the segment run through to the node, negative stops it at the crossing line's
// edge, and 0 leaves a slanted join. A missing line also gives 0.
int CTableForm::GetJoinPriority(int node, int side, int crossing) const
{
    const CGridNode& n = Node(node);
    auto style = [&](int which) -> const CLineStyle* {
        switch (which) {
        case 0: return n.left >= 0 ? &Node(n.left).rightStyle : nullptr;
        case 1: return n.right >= 0 ? &n.rightStyle : nullptr;
        case 2: return n.up >= 0 ? &Node(n.up).downStyle : nullptr;
        case 3: return n.down >= 0 ? &n.downStyle : nullptr;
        default: return nullptr;
        }
    };
    // The segment's side numbers name it; the crossing's name the line met,
    // which for a horizontal segment is above (2) or below (3).
    const CLineStyle* segment = style(side);
    const CLineStyle* cross = style(crossing);
    if (!segment || !cross)
        return 0;
    const int byClass = CompareLineStyleClass(*segment, *cross);
    if (byClass == 0)
        return 0;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    const bool onSide = n.x == tl.x || n.x == br.x;
    const bool onTopOrBottom = n.y == tl.y || n.y == br.y;
    const bool horizontal = side == 0 || side == 1;
    // A corner node passes both border tests. This one comes first, so there the vertical line
    // runs through and the horizontal one stops.
    if (onSide)
        return horizontal ? -1 : 1;
    if (onTopOrBottom)
        return horizontal ? 1 : -1;
    return byClass;
}

POINT CTableForm::NodePosition(int node, bool scaled) const
{
    const CGridNode& n = Node(node);
    const CFormDocument* doc = GetDocument();
    if (!scaled || !doc)
        return POINT{n.zoomX, n.zoomY};
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    // Scaled positions are distances from the table's top left node, unlike the displayed ones
    // returned above.
    return POINT{doc->PointsToPixelsX(CScreenScale::PixelsToPointsX(n.x - tl.x)),
                 doc->PointsToPixelsY(CScreenScale::PixelsToPointsY(n.y - tl.y))};
}

CRect CTableForm::GetSegmentOutline(CDC* dc, int from, int to, int scaled, const POINT* offset)
{
    if (from < 0 || to < 0 || from >= int(d->m_lattice.SlotCount()) || to >= int(d->m_lattice.SlotCount()))
        return CRect();
    const bool vertical = Node(from).y != Node(to).y;
    const bool sc = scaled != 0;
    int wa[4], wb[4];
    GetNodeLineWidths(from, wa, scaled);
    GetNodeLineWidths(to, wb, scaled);
    // Side 1 is above a horizontal segment and right of a vertical one.
    const int s1 = vertical ? 2 : 1, s2 = vertical ? 0 : 3;
    const int before = vertical ? 1 : 0, after = vertical ? 3 : 2;
    // The same lines in the numbering of the join priorities.
    const int x1 = vertical ? 1 : 2, x2 = vertical ? 0 : 3;
    // The from node must be the left or upper one, since the segment's width is that of its right
    // or down line.
    int w = vertical ? wa[3] : wa[2];
    const int w1a = wa[s1], w2a = wa[s2], wca = wa[before];
    const int w1b = wb[s1], w2b = wb[s2], wcb = wb[after];
    if (w < 0 || w1a < 0 || w2a < 0 || wca < 0 || w1b < 0 || w2b < 0 || wcb < 0)
        return CRect();

    const POINT pa = NodePosition(from, sc);
    const POINT pb = NodePosition(to, sc);
    // From here both directions share one set of formulas: d and v are the ends' positions along
    // the line, e and u those across it.
    const int d = vertical ? pa.y : pa.x, e = vertical ? pa.x : pa.y;
    const int v = vertical ? pb.y : pb.x, u = vertical ? pb.x : pb.y;
    const bool zeroWidth = w == 0;
    if (zeroWidth) {
        const CLineStyle& own = vertical ? Node(from).downStyle : Node(from).rightStyle;
        // A hidden line came back as width 0; taking the width from its style gives the outline
        // the band the line would fill.
        w = SegmentWidth(own, vertical, sc);
    }
    // Across offsets of the band's two edges from the centre line.
    const int edge1 = vertical ? Rest(w) : -Half(w);
    const int edge2 = vertical ? -Half(w) : Rest(w);
    // Shifts of a tip toward side 1 and side 2.
    auto toward1 = [&](int x) { return vertical ? Rest(x) : -Half(x); };
    auto toward2 = [&](int x) { return vertical ? -Half(x) : Rest(x); };

    AlongAcross tipA{d, e}, notchA1{d, e}, notchA2{d, e};
    AlongAcross tipB{v, u}, notchB1{v, u}, notchB2{v, u};
    int a1, a2, b1, b2; // corner positions along the line
    bool bothLoseA = false, bothLoseB = false;

    if (zeroWidth) {
        a1 = d + Rest(w1a);
        a2 = d + Rest(w2a);
        if (a1 == a2) {
            tipA = notchA1 = notchA2 = {a1, e};
        } else {
            int across = e;
            // On a side without a line the tip shifts by the part of the line behind A that lies
            // there. Horizontal, with d 100, e 50, w1a 0, w2a 4 and wca 2, the tip is at 102 along
            // and 49 across.
            if (w1a == 0)
                across += toward1(wca);
            if (w2a == 0)
                across += toward2(wca);
            tipA = {d + std::max(Rest(w1a), Rest(w2a)), across};
            notchA1 = {a1, across};
            notchA2 = {a2, across};
        }
        b1 = v - Half(w1b);
        b2 = v - Half(w2b);
        if (b1 == b2) {
            tipB = notchB1 = notchB2 = {b1, u};
        } else {
            int across = u;
            if (w1b == 0)
                across += toward1(wcb);
            if (w2b == 0)
                across += toward2(wcb);
            // Half ignores the lowest bit, so widths 2 and 3 tie here, and the tip lands on the
            // smaller of b1 and b2 either way.
            const int wider = (w1b & ~1) > (w2b & ~1) ? w1b : w2b;
            tipB = {v - Half(wider), across};
            notchB1 = {b1, across};
            notchB2 = {b2, across};
        }
    } else {
        StartCorners(d, w1a, w2a, wca, &a1, &a2);
        const int p1 = GetJoinPriority(from, vertical ? 3 : 1, x1);
        const int p2 = GetJoinPriority(from, vertical ? 3 : 1, x2);
        // Above 0 the corner moves to the node. Below 0 the notch moves to the corner's position
        // and squares the end off. At 0 the notch stays on the node, so a slanted edge joins it to
        // the corner.
        if (p1 > 0)
            a1 = d;
        else if (p1 < 0)
            notchA1 = {a1, e};
        if (p2 > 0)
            a2 = d;
        else if (p2 < 0)
            notchA2 = {a2, e};
        bothLoseA = p1 < 0 && p2 < 0;
        // A tip left on the node would stick out into the crossing line. Corners at 102 and 101
        // bring it to 101.
        if (bothLoseA)
            tipA.along = std::min(a1, a2);

        EndCorners(v, w1b, w2b, wcb, &b1, &b2);
        const int q1 = GetJoinPriority(to, vertical ? 2 : 0, x1);
        const int q2 = GetJoinPriority(to, vertical ? 2 : 0, x2);
        if (q1 > 0)
            b1 = v;
        else if (q1 < 0)
            notchB1 = {b1, u};
        // The crossing line below wins: stop at its edge, as at the start.
        if (q2 > 0)
            b2 = v;
        else if (q2 < 0)
            notchB2 = {b2, u};
        bothLoseB = q1 < 0 && q2 < 0;
        if (bothLoseB)
            tipB.along = std::min(b1, b2);
    }

    AlongAcross cA1{a1, e + edge1}, cB1{b1, u + edge1}, cB2{b2, u + edge2}, cA2{a2, e + edge2};
    // Tidying: points that add nothing to the figure fold into the tip.
    auto collapseNotch = [](AlongAcross& notch, const AlongAcross& tip, const AlongAcross& corner) {
        // A notch in line with both neighbours makes no bend; copying the tip over it keeps the
        // count at ten points.
        if ((notch.along == tip.along && notch.along == corner.along)
            || (notch.across == tip.across && notch.across == corner.across))
            notch = tip;
    };
    collapseNotch(notchA1, tipA, cA1);
    collapseNotch(notchA2, tipA, cA2);
    collapseNotch(notchB1, tipB, cB1);
    collapseNotch(notchB2, tipB, cB2);
    auto collapseCorner = [](AlongAcross& corner, const AlongAcross& tip) {
        // This happens with w 1, for example: Half is 0, so one edge of the band lies on the
        // centre line.
        if (corner.across == tip.across)
            corner = tip;
    };
    collapseCorner(cA1, tipA);
    collapseCorner(cA2, tipA);
    collapseCorner(cB1, tipB);
    collapseCorner(cB2, tipB);

    // The walk goes out along side 1 and back along side 2, which is clockwise on screen for both
    // directions.
    const AlongAcross outline[10] = {tipA, notchA1, cA1, cB1, notchB1, tipB, notchB2, cB2, cA2, notchA2};
    POINT pts[10];
    for (int i = 0; i < 10; ++i) {
        pts[i] = vertical ? POINT{outline[i].across, outline[i].along} : POINT{outline[i].along, outline[i].across};
        if (offset) {
            pts[i].x += offset->x;
            pts[i].y += offset->y;
        }
    }

    const int low = bothLoseA ? std::min(a1, a2) : std::min({tipA.along, a1, a2});
    // When both sides stop at B the node is left out: v 200 with corners 198 and 199 gives 199,
    // otherwise at least 200.
    const int high = bothLoseB ? std::max(b1, b2) : std::max({v, b1, b2});
    const int acrossLow = e - Half(w);
    CRect rect = vertical ? CRect(acrossLow, low, acrossLow + w, high) : CRect(low, acrossLow, high, acrossLow + w);

    if (dc) {
        dc->BeginPath();
        // CloseFigure adds the side from the last point back to the first. After EndPath the path
        // stays in the DC for the caller; without a DC only the rectangle is worked out.
        dc->Polyline(pts, 10);
        dc->CloseFigure();
        dc->EndPath();
    }
    return rect;
}
