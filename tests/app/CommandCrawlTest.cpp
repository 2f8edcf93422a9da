// The menu crawl of each program state: every enabled entry of its menus and
// context menus, chosen by its text, is followed by something a person sees,
// and what followed is the table kept in tests/app/CommandCrawl.txt. After a
// deliberate change of the menus or of what their commands do, write the
// table anew and review its difference:
//
//     ORVANE_CRAWL_WRITE=1 ctest --test-dir build-test -R CommandCrawl -j4
#include "tests/app/CommandCrawl.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>

class CommandCrawl : public Crawl::Fixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommandCrawl, EveryEnabledEntryDoesSomethingAndTheTableHoldsWhat)
{
    const Crawl::State* state = Crawl::FindState(GetParam());
    ASSERT_NE(state, nullptr);
    Crawl::Crawler crawler(*this, *state);
    QStringList silent, problems;
    QElapsedTimer clock;
    clock.start();
    const QStringList lines = crawler.Run(&silent, &problems);
    std::printf("%s: %d lines in %lld ms\n", state->id, int(lines.size()), clock.elapsed());
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_TRUE(silent.isEmpty()) << "nothing followed:\n" << silent.join('\n').toStdString();
    if (std::getenv(Crawl::kWriteVariable)) {
        Crawl::WriteSection(state->id, lines);
        return;
    }
    const QStringList kept = Crawl::Section(Crawl::ReadTable(), state->id);
    // The differing lines only: the whole tables would bury them.
    EXPECT_TRUE(lines == kept) << "only in the crawl:\n"
                           << Crawl::Missing(lines, kept).join('\n').toStdString() << "\nonly in the table:\n"
                           << Crawl::Missing(kept, lines).join('\n').toStdString()
                           << "\nwrite the table anew with " << Crawl::kWriteVariable << "=1 if the change is meant";
}

#define ORVANE_CRAWL_STATE(id) INSTANTIATE_TEST_SUITE_P(id, CommandCrawl, ::testing::Values(#id))
ORVANE_CRAWL_STATE(DesignerNoProject);
ORVANE_CRAWL_STATE(DesignerNewProject);
ORVANE_CRAWL_STATE(DesignerTableFile);
ORVANE_CRAWL_STATE(DesignerLedgerBlock);
ORVANE_CRAWL_STATE(DesignerLedgerLine);
ORVANE_CRAWL_STATE(DesignerRecordFile);
ORVANE_CRAWL_STATE(DesignerCombinedFile);
ORVANE_CRAWL_STATE(DesignerTable);
ORVANE_CRAWL_STATE(DesignerRecordForm);
ORVANE_CRAWL_STATE(DesignerView);
ORVANE_CRAWL_STATE(DesignerStatistics);
ORVANE_CRAWL_STATE(DesignerEmptyChart);
ORVANE_CRAWL_STATE(DesignerEvent);
ORVANE_CRAWL_STATE(DesignerDefinitionList);
ORVANE_CRAWL_STATE(DesignerRelations);
ORVANE_CRAWL_STATE(DesignerPreview);
ORVANE_CRAWL_STATE(RuntimeNoDatabase);
ORVANE_CRAWL_STATE(RuntimeRecordForm);
ORVANE_CRAWL_STATE(RuntimeNotePicture);
ORVANE_CRAWL_STATE(RuntimeFilledCells);
ORVANE_CRAWL_STATE(RuntimeReadOnlyForm);
ORVANE_CRAWL_STATE(RuntimeExclusiveForm);
ORVANE_CRAWL_STATE(RuntimeRecordList);
ORVANE_CRAWL_STATE(RuntimeMasterDetail);
ORVANE_CRAWL_STATE(RuntimeEmptyLines);
ORVANE_CRAWL_STATE(RuntimeDetailForms);
ORVANE_CRAWL_STATE(RuntimeStatChart);
ORVANE_CRAWL_STATE(RuntimeStatMulti);
ORVANE_CRAWL_STATE(RuntimeStatClassified);
ORVANE_CRAWL_STATE(RuntimeEventForm);
ORVANE_CRAWL_STATE(RuntimeConditionUpdate);
ORVANE_CRAWL_STATE(RuntimeTrendChart);
ORVANE_CRAWL_STATE(RuntimePreview);
