// The definition image of a trend chart: what it writes reads back the
// same, and geometry a damaged image brings is held to the dialogs' ranges.
#include "app/TrendView.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace

TEST(TrendDefinitionImage, AWrittenDefinitionReadsBackAndDamagedGeometryIsClamped)
{
    CTrendView written;
    written.m_strName = CString::FromUtf8("销售\\日报");
    written.m_strTable = CString::FromUtf8("销售");
    written.m_saYFields.Add(CString::FromUtf8("金额"));
    written.m_saYFormats.Add("0.00");
    written.m_saYAliases.Add(CString::FromUtf8("销售额"));
    written.m_saClues.Add("(Year([d])=2024)");
    written.m_aColors = {RGB(255, 0, 0)};
    written.m_nGranularity = kTrendWeek;
    written.m_nChartKind = CTrendView::kLineChart;
    written.m_fLineWidth = 2.5f;
    // What a damaged file may hold: divisors of 0 and an unknown granularity.
    written.m_nXStep = 0;
    written.m_nLegendColWidth = 1000;
    written.m_nPlotHeight = 0;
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
    EXPECT_EQ(read.m_nXStep, 2) << "x step 2 to 100";
    EXPECT_EQ(read.m_nLegendColWidth, 300) << "legend column 30 to 300";
    EXPECT_EQ(read.m_nPlotHeight, 1) << "plot height at least 1";

    // A count claiming more elements than bytes are left is refused, not allocated.
    std::vector<BYTE> cut(image.begin(), image.begin() + 40);
    CTrendView damaged;
    EXPECT_THROW(
        {
            try {
                ReadTrendImage(damaged, cut);
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}
