/*
 * Checks the table of chunk offsets in its two forms, stco with 32-bit entries and co64 with
 * 64-bit ones. One class reads both, and picks the form when it writes according to the offsets it
 * then holds.
 */
#include "boxes/chunk_offset.h"

#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

Bytes Co64(uint64_t first, uint64_t second) {
  return Box("co64", FullHeader(0), U32(2), U64(first), U64(second));
}

// Chunk numbers start at 1, so with two entries both 0 and 3 have no offset.
TEST(ChunkOffset, GivesOffsetsWhole) {
  const std::pair<Bytes, uint64_t> cases[] = {{Stco({8, 0xFFFFFFF0}), 0xFFFFFFF0},
                                              {Co64(8, 0x123456789A), 0x123456789A}};
  for (const auto& [bytes, second] : cases) {
    CMP4ChunkOffsetAtom box;
    ExpectRoundTrip(box, bytes);
    EXPECT_EQ(box.GetEntryCount(), 2u);
    EXPECT_EQ(box.GetChunkOffset(2), second);
    EXPECT_EQ(box.GetChunkOffset(0), std::nullopt);
    EXPECT_EQ(box.GetChunkOffset(3), std::nullopt);
  }
}

// The largest offset kept in 32 bits is 0xFFFFFFFE; 0xFFFFFFFF already widens the table. The shift
// counts too: 0xFFFFFFFE + 4 = 0x100000002 needs co64, although the offset fitted when it was
// added.
TEST(ChunkOffset, WidensWhenAnOffsetNeedsItAndNeverCutsOne) {
  const struct {
    uint64_t added, shift;
    Bytes expected;
  } cases[] = {
      {0xFFFFFFFE, 0, Stco({8, 0xFFFFFFFE})},
      {0xFFFFFFFF, 0, Co64(8, 0xFFFFFFFF)},
      {100, 20, Stco({28, 120})},
      {0xFFFFFFFE, 4, Co64(12, 0x100000002)},
  };
  for (const auto& [added, shift, expected] : cases) {
    CMP4ChunkOffsetAtom box;
    box.AddChunkOffset(8);
    box.AddChunkOffset(added);
    box.ShiftOffsets(shift);
    EXPECT_EQ(WriteBox(box), expected);
    box.SetLargeOffsets(true);
    EXPECT_EQ(WriteBox(box), Co64(8 + shift, added + shift));
    // Withdrawing the request for large offsets narrows the table only where its offsets allow it,
    // so the first result must return.
    box.SetLargeOffsets(false);
    EXPECT_EQ(WriteBox(box), expected);
  }
}

}  // namespace
