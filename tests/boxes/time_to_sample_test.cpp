/*
 * Checks how the tables of sample durations and composition offsets are read, served, built and
 * written back. Both boxes serve one value per call from a position that they keep, so earlier
 * calls decide each answer. Behind their last run, durations start over, while offsets from
 * several runs turn to zero.
 */
#include "boxes/time_to_sample.h"

#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

TEST(TimeToSample, ServesDurationsInOrder) {
  // Runs are pairs of count and delta. A zero delta is served as it is, except for the last
  // sample, which takes the closest nonzero delta before it: 1 x 1001, 1 x 0, 1 x 0 ends in 0,
  // 1001. Deltas with the top bit set count as negative and are not served as they stand, so a
  // final 0x80000000 behind a 5 gives 5.
  const struct {
    const char* what;
    Words runs, durations;
  } cases[] = {
      {"starts over", {2, 10, 1, 20}, {10, 10, 20, 10, 10, 20}},
      {"one run", {1, 7}, {7, 7, 7}},
      {"no runs", {}, {0, 0}},
      {"an empty run serves one", {1, 10, 0, 20, 2, 30}, {10, 20, 30, 30}},
      {"zeros share a decoding time", {2, 0, 1, 1001, 1, 0, 1, 2002}, {0, 0, 1001, 0, 2002}},
      {"the last sample repeats the delta before",
       {1, 3600, 1, 0, 3, 3600, 2, 0},
       {3600, 0, 3600, 3600, 3600, 0, 3600, 3600}},
      {"a last zero after zeros", {1, 0, 1, 1001, 1, 0, 1, 0}, {0, 1001, 0, 1001}},
      {"nothing but zeros", {1, 0, 1, 0}, {0, 0}},
      {"negative deltas", {1, 0xFFFFFFFF, 1, 0, 1, 5, 1, 0x80000000}, {0, 0, 5, 5}},
      {"a negative delta after a zero",
       {1, 0, 1, 0x80000000, 1, 7, 1, 0, 1, 0xFFFFFFFF},
       {0, 7, 7, 0, 7}},
  };
  for (const auto& [what, runs, durations] : cases) {
    CMP4TimeToSampleAtom box;
    ASSERT_EQ(ReadBox(box, Stts(runs)), Status::kOk) << what;
    for (const uint32_t duration : durations) EXPECT_EQ(box.GetSampleDuration(), duration) << what;
  }
}

TEST(TimeToSample, StartsOverWhenReadAgain) {
  CMP4TimeToSampleAtom box;
  ASSERT_EQ(ReadBox(box, Stts({2, 10, 1, 20})), Status::kOk);
  EXPECT_EQ(box.GetSampleDuration(), 10u);
  EXPECT_EQ(box.GetSampleDuration(), 10u);
  // Two samples have been served by now, so a position kept from the old table would not begin
  // with the 7.
  ASSERT_EQ(ReadBox(box, Stts({1, 7, 1, 8})), Status::kOk);
  EXPECT_EQ(box.GetSampleDuration(), 7u);
  EXPECT_EQ(box.GetSampleDuration(), 8u);
}

TEST(TimeToSample, ANewRunKeepsItsCount) {
  CMP4TimeToSampleAtom box;
  // The two calls for 1001, the first with a count of 0, make a run of 2. With 3 x 2002 that gives
  // 2002 + 6006 = 8008.
  box.AddSampleDelta(1001, 0);
  box.AddSampleDelta(1001);
  box.AddSampleDelta(2002, 3);
  EXPECT_EQ(box.GetCurrentDelta(), 2002u);
  EXPECT_EQ(box.GetTotalDuration(), 8008u);
  box.FlushPendingEntry();
  // Nothing is pending any more, so the second flush must not write a further run.
  box.FlushPendingEntry();
  EXPECT_EQ(box.GetCurrentDelta(), 0u);
  EXPECT_EQ(WriteBox(box), Stts({2, 1001, 3, 2002}));
}

TEST(TimeToSample, CountsDoNotWrap) {
  CMP4TimeToSampleAtom box;
  box.AddSampleDelta(2, 0xFFFFFFFF);
  // 0xFFFFFFFF + 2 needs 33 bits. The sums hold that, but the 32-bit count of a single entry
  // cannot, so collapsing fails although the deltas are equal.
  box.AddSampleDelta(2, 2);
  EXPECT_EQ(box.GetSampleCount(), 0x100000001u);
  EXPECT_EQ(box.GetTotalDuration(), 0x200000002u);
  EXPECT_EQ(box.CollapseToSingleEntry(), Status::kMalformed);
}

TEST(TimeToSample, CollapsesOnlyEqualDurations) {
  CMP4TimeToSampleAtom box;
  ASSERT_EQ(ReadBox(box, Stts({2, 10, 3, 10})), Status::kOk);
  EXPECT_EQ(box.CollapseToSingleEntry(), Status::kOk);
  box.AddSampleDelta(11);
  EXPECT_EQ(box.CollapseToSingleEntry(), Status::kMalformed);
  // The refused collapse leaves the runs as they were, with the 5 x 10 from the first collapse.
  EXPECT_EQ(WriteBox(box), Stts({5, 10, 1, 11}));
}

TEST(CompositionTimeToSample, ServesOffsetsInOrder) {
  const struct {
    // 0xFFFFFC18 is -1000 as a signed offset. A table of one run goes on with its value beyond its
    // count.
    const char* what;
    Words runs;
    std::vector<int32_t> offsets;
  } cases[] = {
      {"zero behind the end", {1, 2, 2, 0xFFFFFC18}, {2, -1000, -1000, 0, 0}},
      {"one run never ends", {1, 7}, {7, 7, 7}},
      {"no runs", {}, {0}},
  };
  for (const auto& [what, runs, offsets] : cases) {
    CMP4CompositionTimeToSampleAtom box;
    ExpectRoundTrip(box, Ctts(runs));
    for (const int32_t offset : offsets) EXPECT_EQ(box.GetNextOffset(), offset) << what;
  }
}

TEST(CompositionTimeToSample, StepsBack) {
  const struct {
    int served, steps;
    // The table holds 5, 5, 7, 7, 7. After two are served, one step back gives the second 5 again;
    // two steps back after a single sample stop at the first.
    std::vector<int32_t> rest;
  } cases[] = {{2, 1, {5, 7, 7, 7, 0}}, {5, 1, {7, 7, 0}}, {1, 2, {5, 5, 7}}};
  for (const auto& [served, steps, rest] : cases) {
    CMP4CompositionTimeToSampleAtom box;
    ASSERT_EQ(ReadBox(box, Ctts({2, 5, 3, 7})), Status::kOk);
    for (int i = 0; i < served; ++i) box.GetNextOffset();
    for (int i = 0; i < steps; ++i) box.StepBack();
    for (const int32_t offset : rest) EXPECT_EQ(box.GetNextOffset(), offset) << served;
  }
}

TEST(CompositionTimeToSample, IsBuiltFromAList) {
  const struct {
    std::vector<int32_t> offsets_100ns;
    Bytes expected;
  } cases[] = {
      {{0, 0, 400000, 400000, 0}, Ctts({2, 0, 2, 3600, 1, 0})},
      {{400000, 400000}, Ctts({2, 3600})},
      {{333666, -333666}, Box("ctts", FullHeader(1), U32s(2, 1, 3003, 1, -3003))},
  };
  // Offsets come in units of 100 ns: 400000 is 0.04 s, or 3600 at 90000 per second, and 333666
  // gives 3002.994, rounded to 3003. The negative offset needs a box of version 1.
  for (const auto& [offsets_100ns, expected] : cases) {
    CMP4CompositionTimeToSampleAtom box;
    // Building replaces this entry, so 99 must not turn up in the written box.
    box.AddOffset(99);
    EXPECT_EQ(box.BuildEntriesFromList(offsets_100ns, 90000), Status::kOk);
    // An empty list is refused, and the entries built just before survive it.
    EXPECT_EQ(box.BuildEntriesFromList({}, 90000), Status::kMalformed);
    EXPECT_EQ(WriteBox(box), expected);
  }
}

}  // namespace
