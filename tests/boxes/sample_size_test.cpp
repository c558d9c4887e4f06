/*
 * Checks the table of sample sizes: the offset of a sample within its chunk, the choice between
 * one constant size and a list, and the refusal of incomplete tables. One box answers a whole
 * series of queries, so whatever it remembers from one must not spoil the next.
 */
#include "boxes/sample_size.h"

#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

TEST(SampleSize, SumsOffsetsWithinTheChunkInAnyOrder) {
  CMP4SampleSizeAtom box;
  ExpectRoundTrip(box, Stsz({10, 20, 30, 0xFFFFFFFF, 50}));
  const struct {
    uint32_t sample, first_in_chunk;
    Status status;
    uint64_t offset;
    uint32_t size;
  } queries[] = {
      {1, 1, Status::kOk, 0, 10},           {2, 1, Status::kOk, 10, 20},
      {3, 1, Status::kOk, 30, 30},          {3, 1, Status::kOk, 30, 30},
      {2, 1, Status::kOk, 10, 20},          {3, 2, Status::kOk, 20, 30},
      {5, 3, Status::kOk, 0x10000001D, 50}, {6, 1, Status::kInvalidArgument, 0, 0},
      {2, 3, Status::kNotFound, 0, 0},      {0, 0, Status::kNotFound, 0, 0},
  };
  for (const auto& query : queries) {
    SCOPED_TRACE(query.sample);
    // Starts at 1 to show that a failed query sets the offset to 0.
    uint64_t offset = 1;
    uint32_t size = 0;
    EXPECT_EQ(box.GetSampleSize(query.sample, query.first_in_chunk, offset, size), query.status);
    EXPECT_EQ(offset, query.offset);
    EXPECT_EQ(size, query.size);
  }
}

TEST(SampleSize, ConstantSizeGivesA64BitOffset) {
  CMP4SampleSizeAtom box;
  ExpectRoundTrip(box, ConstantStsz(0x80000000, 9));
  uint64_t offset = 0;
  uint32_t size = 0;
  EXPECT_EQ(box.GetSampleSize(9, 3, offset, size), Status::kOk);
  // Six samples precede sample 9 in its chunk: 6 * 0x80000000.
  EXPECT_EQ(offset, 0x300000000u);
  EXPECT_EQ(size, 0x80000000u);
}

TEST(SampleSize, ATableThatIsCutOffCountsNoSamples) {
  CMP4SampleSizeAtom box;
  // 24 bytes hold the headers, the count of 3 and only the first size.
  EXPECT_EQ(ReadBox(box, First(Stsz({1, 2, 3}), 24)), Status::kEndOfData);
  EXPECT_EQ(box.GetSampleCount(), 0u);
}

TEST(SampleSize, BecomesUniformOnlyWhereNothingIsLost) {
  const struct {
    Words sizes;
    // A constant size of 0 announces a list in this box, so two empty samples must stay listed.
    Bytes expected;
  } cases[] = {{{7, 7}, ConstantStsz(7, 2)}, {{7, 8}, Stsz({7, 8})}, {{0, 0}, Stsz({0, 0})}};
  for (const auto& [sizes, expected] : cases) {
    CMP4SampleSizeAtom appended, added;
    for (const uint32_t size : sizes) {
      appended.AppendSampleSize(size);
      added.AddSampleSize(size);
    }
    // Appended sizes need this call to become uniform, while added ones are written that way
    // without it.
    appended.SetUniformSize(true);
    EXPECT_EQ(WriteBox(appended), expected);
    EXPECT_EQ(WriteBox(added), expected);
    added.SetUniformSize(false);
    EXPECT_EQ(WriteBox(added), Stsz(sizes));
  }
}

TEST(SampleSize, SamplesWithoutASizeCannotBeWritten) {
  CMP4SampleSizeAtom box;
  box.AppendSampleSize(5);
  box.AddSampleCount(2);
  CMP4BaseStream stream;
  // Leaves ample room, so the failure comes from the two samples without a size and not from the
  // buffer.
  stream.AllocateWriteBuffer(100);
  EXPECT_EQ(box.Write(stream), Status::kSizeMismatch);
  uint64_t offset = 0;
  uint32_t size = 0;
  EXPECT_EQ(box.GetSampleSize(3, 1, offset, size), Status::kInvalidArgument);
}

}  // namespace
