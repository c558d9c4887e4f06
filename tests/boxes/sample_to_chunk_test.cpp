/*
 * Checks the table that maps samples to chunks, where a record gives the samples per chunk from
 * its first chunk up to the next record. Lookups by sample and by chunk must not depend on earlier
 * queries, although the box may remember its position. Damaged records must give a defined answer,
 * and added samples must be grouped into chunks and compacted into records.
 */
#include "boxes/sample_to_chunk.h"

#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

// Chunk, first sample and description index, or nothing for a failure.
Words Locate(CMP4SampleToChunkAtom& box, uint32_t sample) {
  ChunkOfSample found;
  if (Failed(box.GetChunkOfSample(sample, found))) return {};
  return {found.chunk, found.first_sample, found.description_index};
}

TEST(SampleToChunk, LocatesSamplesAlikeByWalkAndBySearch) {
  const struct {
    const char* what;
    Words records;
    uint32_t sample;
    Words expected;
  } cases[] = {
      {"first of a chunk", {1, 4, 1}, 9, {3, 9, 1}},
      {"last of a chunk", {1, 4, 1}, 8, {2, 5, 1}},
      {"lone record from chunk 3", {3, 4, 1}, 13, {4, 13, 1}},
      {"last of a record", {1, 3, 1, 3, 2, 2}, 6, {2, 4, 1}},
      {"first of a record", {1, 3, 1, 3, 2, 2}, 7, {3, 7, 2}},
      {"in the last record", {1, 3, 1, 3, 2, 2}, 12, {5, 11, 2}},
      {"in front of the first record", {3, 2, 1, 5, 1, 2}, 1, {3, 3, 1}},
      {"behind a late first record", {3, 2, 1, 5, 1, 2}, 8, {6, 8, 2}},
      {"behind empty chunks", {1, 2, 1, 2, 0, 1, 9, 1, 2}, 3, {9, 3, 2}},
      {"records without chunks", {1, 2, 1, 2, 5, 1, 2, 6, 1, 2, 1, 2}, 4, {3, 4, 2}},
      {"record that goes back", {1, 2, 1, 3, 1, 1, 2, 9, 2}, 7, {5, 7, 1}},
      {"record beyond 2^32 samples", {1, 0x80000000, 1, 3, 1, 2}, 5, {1, 1, 1}},
      {"only empty chunks", {1, 0, 1}, 1, {}},
      {"ends in empty chunks", {1, 2, 1, 2, 0, 1}, 4, {}},
  };
  for (const auto& [what, records, sample, expected] : cases) {
    CMP4SampleToChunkAtom box;
    ExpectRoundTrip(box, Stsc(records));
    // Copied before any lookup, so this box reaches the sample step by step, while the other has
    // to go back from sample 100.
    CMP4SampleToChunkAtom walked = box;
    for (uint32_t before = 1; before < sample; ++before) Locate(walked, before);
    EXPECT_EQ(Locate(walked, sample), expected) << what;
    Locate(box, 100);
    EXPECT_EQ(Locate(box, sample), expected) << what;
  }
}

TEST(SampleToChunk, TellsNoRecordsFromEmptyChunks) {
  CMP4SampleToChunkAtom box;
  ChunkOfSample found;
  uint32_t count = 0;
  EXPECT_EQ(box.GetChunkOfSample(1, found), Status::kNotFound);
  EXPECT_EQ(box.GetSamplesPerChunk(1, count), Status::kNotFound);
  EXPECT_EQ(box.CompactEntries(), Status::kNotFound);
  ASSERT_EQ(ReadBox(box, Stsc({1, 0, 1})), Status::kOk);
  EXPECT_EQ(box.GetChunkOfSample(1, found), Status::kMalformed);
}

TEST(SampleToChunk, CountsTheSamplesOfAChunk) {
  // Chunk 1 lies in front of the first record and holds nothing. Asking for chunk 5 after 9 goes
  // backwards, which must work in sequential mode too.
  const std::pair<uint32_t, uint32_t> queries[] = {{1, 0}, {2, 3}, {3, 3}, {4, 2}, {9, 7}, {5, 2}};
  for (const bool sequential : {false, true}) {
    CMP4SampleToChunkAtom box;
    ASSERT_EQ(ReadBox(box, Stsc({2, 3, 1, 4, 2, 1, 6, 7, 1})), Status::kOk);
    box.SetSequentialAccess(sequential);
    for (const auto& [chunk, expected] : queries) {
      // A value that no record holds shows that 0 is really stored for chunk 1.
      uint32_t count = 99;
      EXPECT_EQ(box.GetSamplesPerChunk(chunk, count), Status::kOk);
      EXPECT_EQ(count, expected) << chunk;
    }
  }
}

TEST(SampleToChunk, ForgetsWhereItWasWhenReadAgain) {
  CMP4SampleToChunkAtom box;
  ASSERT_EQ(ReadBox(box, Stsc({1, 3, 1, 3, 2, 2, 6, 7, 3})), Status::kOk);
  box.SetSequentialAccess(true);
  uint32_t count = 0;
  EXPECT_EQ(box.GetSamplesPerChunk(9, count), Status::kOk);
  // Chunks 1 and 2 hold six samples and chunks 3 to 5 another six, so sample 13 opens chunk 6. The
  // box now stands at its third record.
  EXPECT_EQ(Locate(box, 13), Words({6, 13, 3}));

  // The new table has a single record, so a position kept from the old one would point behind its
  // end.
  ASSERT_EQ(ReadBox(box, Stsc({1, 4, 2})), Status::kOk);
  EXPECT_EQ(box.GetSamplesPerChunk(9, count), Status::kOk);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(Locate(box, 1), Words({1, 1, 2}));
  EXPECT_EQ(Locate(box, 13), Words({4, 13, 2}));
}

TEST(SampleToChunk, OpensAChunkWhereSamplesDoNotAdjoin) {
  CMP4SampleToChunkAtom box;
  EXPECT_TRUE(box.AddSample(0, 10));
  EXPECT_FALSE(box.AddSample(10, 10));
  EXPECT_TRUE(box.AddSample(100, 10));
  EXPECT_FALSE(box.AddSample(110, 10));
  // Returns true whenever a chunk is opened, here because the position goes back.
  EXPECT_TRUE(box.AddSample(50, 10));
  EXPECT_TRUE(box.AddSample(60, 10, /*new_chunk=*/true));
  EXPECT_EQ(box.CompactEntries(), Status::kOk);
  // The four chunks hold 2, 2, 1 and 1 samples; equal neighbours share a record.
  EXPECT_EQ(WriteBox(box), Stsc({1, 2, 1, 3, 1, 1}));

  // Five further samples join chunk 4, making six, so it needs a record of its own again.
  EXPECT_FALSE(box.AddSample(70, 10, /*new_chunk=*/false, 5));
  EXPECT_EQ(WriteBox(box), Stsc({1, 2, 1, 3, 1, 1, 4, 6, 1}));
}

}  // namespace
