/*
 * Checks track runs, where flags decide which fields each sample has. Reading holds the sample
 * count against the bytes that those fields need, and missing fields read as 0. PrepareForWrite
 * looks for a duration or size that all samples share, leaves it out of the run and offers it
 * through GetCommonDuration and GetCommonSize.
 */
#include "boxes/fragments/track_run.h"

#include "support/box_testing.h"

namespace {

TEST(TrackRun, ReadsTheFieldsThatItsFlagsAnnounce) {
  // 0x1 announces the data offset and 0x4 the flags of the first sample; 0x100, 0x200, 0x400 and
  // 0x800 announce duration, size, flags and composition offset for each sample. 0xFFFFFC18 is
  // -1000 as a signed offset. First-sample flags replace the first entry's own only if they are
  // not 0, as the two cases with 0x404 show.
  const struct {
    uint32_t flags;
    Bytes fields;
    int32_t data_offset;
    TrackRunEntry first, second;
  } cases[] = {
      {0x000, {}, 0, {}, {}},
      {0x201, U32s(-8, 10, 20), -8, {0, 10}, {0, 20}},
      {0x900, U32s(1, 0xFFFFFC18, 2, 500), 0, {1, 0, 0, -1000}, {2, 0, 0, 500}},
      {0xF00, U32s(1, 2, 3, 4, 5, 6, 7, 8), 0, {1, 2, 3, 4}, {5, 6, 7, 8}},
      {0xB05, U32s(99, 0x2000000, 1, 2, 3, 4, 5, 6), 99, {1, 2, 0x2000000, 3}, {4, 5, 0, 6}},
      {0x404, U32s(0x2000000, 7, 8), 0, {0, 0, 0x2000000}, {0, 0, 8}},
      {0x404, U32s(0, 7, 8), 0, {0, 0, 7}, {0, 0, 8}},
  };
  for (const auto& [flags, fields, data_offset, first, second] : cases) {
    SCOPED_TRACE(flags);
    CTrackFragmentRunAtom run;
    ExpectRoundTrip(run, Box("trun", FullHeader(0, flags), U32(2), fields));
    ASSERT_EQ(run.GetSampleCount(), 2u);
    EXPECT_EQ(run.GetDataOffset(), data_offset);
    EXPECT_EQ(run.GetEntry(0), first);
    EXPECT_EQ(run.GetEntry(1), second);
  }
}

TEST(TrackRun, HoldsItsCountAgainstItsBytes) {
  // Four words for each of 2^30 samples would be none at all in 32 bits.
  for (const uint32_t count : {2u, 0x40000000u, 0xFFFFFFFFu}) {
    CTrackFragmentRunAtom run;
    EXPECT_EQ(ReadBox(run, Box("trun", FullHeader(0, 0xF00), U32(count), Zeros(16))),
              Status::kReadPastBox);
    // A failed read must not leave the count behind, as callers would loop over it.
    EXPECT_EQ(run.GetSampleCount(), 0u);
  }
}

TEST(TrackRun, WithoutSampleFieldsAnyCountCostsNothing) {
  CTrackFragmentRunAtom run;
  ExpectRoundTrip(run, Box("trun", FullHeader(0), U32(0xFFFFFFFF)));
  run.PrepareForWrite();
  EXPECT_EQ(run.GetEntry(0xFFFFFFFE), TrackRunEntry());
  EXPECT_EQ(run.GetDataSize(), 0u);
}

TEST(TrackRun, WithoutSamplesMayLackItsFieldsButIsWrittenWithThem) {
  CTrackFragmentRunAtom bare;
  ASSERT_EQ(ReadBox(bare, Box("trun", FullHeader(0, 0x5), U32(0))), Status::kOk);
  // The two fields that the flags announce are filled with zeros on writing.
  EXPECT_EQ(WriteBox(bare), Box("trun", FullHeader(0, 0x5), U32s(0, 0, 0)));

  CTrackFragmentRunAtom whole;
  ExpectRoundTrip(whole, Box("trun", FullHeader(0, 0x1), U32s(0, 120)));
}

TEST(TrackRun, FoldsWhatAllSamplesShareExceptForDece) {
  CTrackFragmentRunAtom run;
  for (const uint32_t size : {10, 20}) run.AddEntry({1001, size, 0, 2002});
  run.PrepareForWrite();
  // The shared duration is left out of the run, so whoever writes the header has to take it from
  // here. A common size of 0 means that there is none. The composition offset is written for each
  // sample even though it is shared.
  EXPECT_EQ(run.GetCommonDuration(), 1001u);
  EXPECT_EQ(run.GetCommonSize(), 0u);
  EXPECT_EQ(WriteBox(run), Box("trun", FullHeader(0, 0xA00), U32s(2, 10, 2002, 20, 2002)));

  const ScopedSettings dece({.profile_number = 9});
  // Preparing again under these settings must undo the fold from before, so the durations return
  // under flag 0x100.
  run.PrepareForWrite();
  EXPECT_EQ(run.GetCommonDuration(), 0u);
  EXPECT_EQ(WriteBox(run),
            Box("trun", FullHeader(0, 0xB00), U32s(2, 1001, 10, 2002, 1001, 20, 2002)));
}

TEST(TrackRun, AddsToEntriesThatWereRead) {
  CTrackFragmentRunAtom run;
  ASSERT_EQ(ReadBox(run, Box("trun", FullHeader(0, 0x200), U32s(2, 10, 20))), Status::kOk);
  run.AddEntry({.sample_size = 30});
  EXPECT_EQ(WriteBox(run), Box("trun", FullHeader(0, 0x200), U32s(3, 10, 20, 30)));
}

}  // namespace
