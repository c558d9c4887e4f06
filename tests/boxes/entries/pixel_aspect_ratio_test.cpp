/*
 * Checks that the box yields its two spacings, passes over extra payload and starts out as 1:1.
 */
#include "boxes/entries/pixel_aspect_ratio.h"

#include "support/box_testing.h"

namespace {

TEST(PixelAspectRatio, ReadsBothSpacingsAndPassesOverTheRest) {
  for (const Bytes& bytes :
       {Box("pasp", U32s(4, 3)), Box("pasp", U32s(4, 3), Zeros(4)), LargeBox("pasp", U32s(4, 3))}) {
    // The extra word lies outside the box, so a read that overran would leave the position beyond
    // bytes.size().
    const Bytes data = Join(bytes, U32(0xFFFFFFFF));
    CMP4BaseStream stream(data);
    CPixelAspectRatioBoxAtom box;
    ASSERT_EQ(box.ReadWithHeader(stream), Status::kOk);
    EXPECT_EQ(std::pair(box.h_spacing, box.v_spacing), std::pair(4U, 3U));
    EXPECT_EQ(stream.GetPosition(), bytes.size());
  }
  CPixelAspectRatioBoxAtom box;
  // The second spacing lies behind the end of the box, where it must not be picked up.
  EXPECT_EQ(ReadBox(box, Join(Box("pasp", U32(4)), U32(3))), Status::kReadPastBox);
}

TEST(PixelAspectRatio, StartsSquare) {
  CPixelAspectRatioBoxAtom box;
  EXPECT_EQ(WriteBox(box), Hex("00000010 70617370 00000001 00000001"));
}

}  // namespace
