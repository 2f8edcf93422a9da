// The definition image of a trend chart: what it writes reads back the
// same, and a damaged image (geometry outside the dialogs' ranges, counts
// beyond the bytes left) is refused and leaves the view empty.
#include "trend/TrendView.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

std::vector<BYTE> TrendImageOf(CTrendView& view)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        view.Serialize(ar);
        ar.Close();
    }
    const auto size = size_t(file.GetLength());
    BYTE* block = file.Detach();
    std::vector<BYTE> bytes(block, block + size);
    std::free(block);
    return bytes;
}

void ReadTrendImage(CTrendView& view, std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    view.Serialize(ar);
}

void FillDefinition(CTrendView& view)
{
    view.m_strName = CString::FromUtf8("销售\\日报");
    view.m_strTable = CString::FromUtf8("销售");
    view.m_saYFields.Add(CString::FromUtf8("金额"));
    view.m_saYFormats.Add("0.00");
    view.m_saYAliases.Add(CString::FromUtf8("销售额"));
    view.m_saClues.Add("(Year([d])=2024)");
    view.m_aColors = {RGB(255, 0, 0)};
    view.m_aYColumns.Add(3);
    view.m_nGranularity = kTrendWeek;
    view.m_nChartKind = CTrendView::kLineChart;
    view.m_fLineWidth = 2.5f;
}

// Where the int count of a list stands: after the image of a view whose
// lists before it are empty, found by writing a marker in that list.
size_t CountOffset(const std::function<void(CTrendView&)>& mark, const std::vector<BYTE>& plain)
{
    CTrendView marked;
    FillDefinition(marked);
    mark(marked);
    const std::vector<BYTE> image = TrendImageOf(marked);
    size_t at = 0;
    while (at < plain.size() && plain[at] == image[at])
        ++at;
    return at;
}

} // namespace

TEST(TrendDefinitionImage, AWrittenDefinitionReadsBackAndWritesTheSameBytes)
{
    CTrendView written;
    FillDefinition(written);
    std::vector<BYTE> image = TrendImageOf(written);

    CTrendView read;
    ReadTrendImage(read, image);
    EXPECT_EQ(read.m_strName, written.m_strName);
    EXPECT_EQ(read.m_strTable, written.m_strTable);
    ASSERT_EQ(read.m_saYAliases.GetSize(), 1);
    EXPECT_EQ(read.m_saYAliases[0], written.m_saYAliases[0]);
    EXPECT_EQ(read.m_saYFormats[0], "0.00");
    EXPECT_EQ(read.m_saClues.GetSize(), 1);
    EXPECT_EQ(read.m_aColors, written.m_aColors);
    EXPECT_EQ(read.m_nGranularity, kTrendWeek);
    EXPECT_EQ(read.m_nChartKind, CTrendView::kLineChart);
    EXPECT_EQ(read.m_fLineWidth, 2.5f);
    EXPECT_EQ(TrendImageOf(read), image);
    // Five reserved ints and five reserved empty strings close every image.
    ASSERT_GT(image.size(), 25u);
    EXPECT_EQ(std::vector<BYTE>(image.end() - 25, image.end()), std::vector<BYTE>(25, 0));
}

TEST(TrendDefinitionImage, ADamagedImageIsRefusedAndLeavesTheViewEmpty)
{
    CTrendView plainView;
    FillDefinition(plainView);
    const std::vector<BYTE> plain = TrendImageOf(plainView);
    struct Damage {
        const char* what;
        std::function<void(CTrendView&)> set;
    } geometry[] = {
        {"x step 1", [](CTrendView& v) { v.m_nXStep = 1; }},
        {"x step 101", [](CTrendView& v) { v.m_nXStep = 101; }},
        {"legend column 29", [](CTrendView& v) { v.m_nLegendColWidth = 29; }},
        {"legend column 301", [](CTrendView& v) { v.m_nLegendColWidth = 301; }},
        {"plot height 0", [](CTrendView& v) { v.m_nPlotHeight = 0; }},
        {"granularity 8", [](CTrendView& v) { v.m_nGranularity = 8; }},
    };
    MessageRecorder boxes;
    for (const Damage& d : geometry) {
        CTrendView damaged;
        FillDefinition(damaged);
        d.set(damaged);
        const std::vector<BYTE> image = TrendImageOf(damaged);
        CTrendView view;
        EXPECT_EQ(view.LoadDefinitionFromMemory(image.data(), int(image.size()), 0, 0), 0) << d.what;
        EXPECT_TRUE(view.m_saYFields.IsEmpty() && view.m_strName.IsEmpty()) << d.what << ": nothing half-read";
    }
    EXPECT_EQ(boxes.boxes.size(), std::size(geometry)) << "each refusal is reported";

    // Counts claiming more elements than bytes are left, for lists of
    // strings, of series triples and of ints.
    const struct {
        const char* what;
        std::function<void(CTrendView&)> mark;
    } lists[] = {
        {"series", [](CTrendView& v) { v.m_saYFields.Add("x"); }},
        {"x fields", [](CTrendView& v) { v.m_saXFields.Add("x"); }},
        {"colours", [](CTrendView& v) { v.m_aColors.push_back(1); }},
    };
    for (const auto& l : lists) {
        const size_t at = CountOffset(l.mark, plain);
        for (int count : {-1, int(plain.size() - at), 0x7FFFFFFF}) {
            std::vector<BYTE> image = plain;
            std::memcpy(image.data() + at, &count, sizeof count);
            CTrendView view;
            EXPECT_EQ(view.LoadDefinitionFromMemory(image.data(), int(image.size()), 0, 0), 0) << l.what << " " << count;
            EXPECT_TRUE(view.m_saYFields.IsEmpty()) << l.what;
        }
    }
    // A cut image is refused as well.
    CTrendView cut;
    EXPECT_EQ(cut.LoadDefinitionFromMemory(plain.data(), 40, 0, 0), 0);
    CTrendView whole;
    EXPECT_EQ(whole.LoadDefinitionFromMemory(plain.data(), int(plain.size()), 0, 0), 1);
    EXPECT_EQ(whole.m_strName, plainView.m_strName);
}
