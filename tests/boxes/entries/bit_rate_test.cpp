/*
 * Checks that a `btrt` box keeps its three 32-bit fields and that a payload of two is refused.
 */
#include "boxes/entries/bit_rate.h"

#include "support/box_testing.h"

namespace {

TEST(BitRate, NeedsAllThreeFields) {
  CMPEG4BitrateAtom box;
  ExpectRoundTrip(box, Box("btrt", U32s(1536, 192000, 128000)));
  EXPECT_EQ(box.max_bitrate, 192000U);
  EXPECT_EQ(ReadBox(box, Box("btrt", U32s(1536, 192000))), Status::kReadPastBox);
}

}  // namespace
