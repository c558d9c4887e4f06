/*
 * Checks the list of sync samples: the nearest entry on either side of a sample, the answers of an
 * empty list, and when the box is written at all.
 */
#include "boxes/sync_sample.h"

#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

TEST(SyncSample, FindsNeighboursInAnyOrder) {
  CMP4SyncSampleAtom box;
  ExpectRoundTrip(box, Stss({2, 31, 61}));
  const struct {
    // A listed sample is its own neighbour on both sides. In front of the first entry the previous
    // one is 0, and behind the last entry the next one is that last entry, as for sample 100.
    uint32_t sample, previous, next;
  } queries[] = {{1, 0, 2},     {2, 2, 2},    {30, 2, 31},  {31, 31, 31}, {45, 31, 61},
                 {100, 61, 61}, {61, 61, 61}, {31, 31, 31}, {10, 2, 31},  {0, 0, 2}};
  for (const auto& [sample, previous, next] : queries) {
    EXPECT_EQ(box.GetPreviousSyncSample(sample), previous) << sample;
    EXPECT_EQ(box.GetNextSyncSample(sample), next) << sample;
    EXPECT_EQ(box.IsSyncSample(sample), sample == next) << sample;
  }
}

TEST(SyncSample, AnEmptyTableAnswersAsIfItListedTheFirstSample) {
  CMP4PartialSyncSampleAtom box;
  ExpectRoundTrip(box, Stps({}));
  EXPECT_FALSE(box.HasEntries());
  EXPECT_EQ(box.GetPreviousSyncSample(9), 1u);
  EXPECT_TRUE(box.IsSyncSample(1));
  EXPECT_FALSE(box.IsSyncSample(2));
}

TEST(SyncSample, IsLeftOutWhenEmptyUnlessKept) {
  CMP4SyncSampleAtom box;
  EXPECT_EQ(WriteBox(box), Bytes());
  box.KeepWhenEmpty();
  EXPECT_EQ(WriteBox(box), Stss({}));
  box.AddSyncSample(3);
  EXPECT_EQ(WriteBox(box), Stss({3}));
  // Clearing also undoes KeepWhenEmpty(). The neighbours are then 0, unlike the 1 from a table
  // that was read empty.
  box.Clear();
  EXPECT_EQ(WriteBox(box), Bytes());
  EXPECT_EQ(box.GetPreviousSyncSample(5), 0u);
  EXPECT_EQ(box.GetNextSyncSample(5), 0u);
}

}  // namespace
