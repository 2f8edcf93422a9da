// Checks of a form's lattice after a structure edit: its cells as stored
// rectangles with their texts, the soundness of its links and units, and a
// store and read back through a memory archive.
#pragma once

#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/units/GbkLiterals.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// A cell in stored pixels with its unit's text.
struct Cell {
    int x, y, w, h;
    std::string text;
    bool operator==(const Cell& o) const { return std::tie(x, y, w, h, text) == std::tie(o.x, o.y, o.w, o.h, o.text); }
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << "(" << c.x << "," << c.y << " " << c.w << "x" << c.h << " \"" << c.text << "\")";
}

// The cells of the form, top to bottom and left to right.
inline std::vector<Cell> Cells(CTableForm* form)
{
    std::vector<Cell> cells;
    form->ForEachNode([&](int index, CGridNode& n) {
        RECT rc;
        int c[4];
        if (!n.holdsUnit || !form->GetCellRectFromTopLeft(index, &rc, c))
            return;
        const CGridNode& br = form->GetGridNodes()[c[2]];
        cells.push_back({n.x, n.y, br.x - n.x, br.y - n.y, n.unit ? Utf8(n.unit->GetText()) : "?"});
    });
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return cells;
}

// Every link is answered by the node it names; the corners hold the form;
// every cell's unit has the cell's inner rectangle; displayed positions
// follow the stored ones.
inline void ExpectLatticeSound(CTableForm* form)
{
    const CGridNode* nodes = form->GetGridNodes();
    int inUse = 0;
    form->ForEachNode([&](int i, CGridNode& n) {
        ++inUse;
        SCOPED_TRACE(testing::Message() << "node " << i << " at " << n.x << "," << n.y);
        EXPECT_EQ(n.zoomX, int(float(n.x) * form->GetZoom()));
        EXPECT_EQ(n.zoomY, int(float(n.y) * form->GetZoom()));
        const int links[4] = {n.left, n.up, n.right, n.down};
        for (int d = 0; d < 4; ++d) {
            const int m = links[d];
            if (m < 0)
                continue;
            ASSERT_LT(m, form->GetNodeCapacity());
            const CGridNode& o = nodes[m];
            EXPECT_EQ(o.inUse, 1) << "direction " << d;
            const int back[4] = {o.right, o.down, o.left, o.up};
            EXPECT_EQ(back[d], i) << "direction " << d;
            // Links run straight.
            EXPECT_TRUE(d % 2 == 0 ? o.y == n.y : o.x == n.x) << "direction " << d;
        }
        if (!n.holdsUnit)
            return;
        RECT rc;
        int c[4];
        ASSERT_TRUE(form->GetCellRectFromTopLeft(i, &rc, c));
        ASSERT_NE(n.unit, nullptr);
        RECT inner, unit;
        delete form->GetUnitInnerRect(&inner, c[0], c[2]);
        n.unit->GetRect(&unit);
        EXPECT_EQ(std::tie(unit.left, unit.top, unit.right, unit.bottom),
                  std::tie(inner.left, inner.top, inner.right, inner.bottom));
    });
    EXPECT_EQ(inUse, form->GetNodeCount());
    const CGridNode& tl = nodes[form->GetTopLeftNode()];
    const CGridNode& br = nodes[form->GetBottomRightNode()];
    EXPECT_TRUE(tl.left < 0 && tl.up < 0 && tl.inUse == 1);
    EXPECT_TRUE(br.right < 0 && br.down < 0 && br.inUse == 1);
}

// The form stored in memory, as the form list copies forms.
inline std::vector<BYTE> StoredBytes(CTableForm* form)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    const int length = int(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// Reading the stored form gives the same lattice and texts, and storing
// that again the same bytes.
inline void ExpectStoresAndReadsBackEqual(CTableForm* form)
{
    std::vector<BYTE> stored = StoredBytes(form);
    CMemFile file(stored.data(), UINT(stored.size()));
    CArchive ar(&file, CArchive::load);
    auto copy = std::make_unique<CTableForm>();
    try {
        copy->Serialize(ar, 0, nullptr, nullptr);
    } catch (CArchiveException* e) {
        e->Delete();
        FAIL() << "the stored form does not read back";
    }
    EXPECT_EQ(Cells(copy.get()), Cells(form));
    EXPECT_EQ(copy->GetNodeCount(), form->GetNodeCount());
    EXPECT_EQ(copy->GetTopLeftNode(), form->GetTopLeftNode());
    EXPECT_EQ(copy->GetBottomRightNode(), form->GetBottomRightNode());
    EXPECT_EQ(StoredBytes(copy.get()), stored);
}
