/*
 * Checks the sample aspect table at its edges, and cropping by offsets counted in units of 2 by 4.
 */
#include "spl/picture_geometry.h"

#include <gtest/gtest.h>

namespace SPL {
namespace {

TEST(PictureGeometry, KnowsOnlyTheAspectsOfTheTable) {
  EXPECT_EQ(LookUpSampleAspect(1), (SampleAspect{1, 1}));
  EXPECT_EQ(LookUpSampleAspect(13), (SampleAspect{160, 99}));
  EXPECT_EQ(LookUpSampleAspect(16), (SampleAspect{2, 1}));
  for (const uint32_t code : {0, 17, 255}) EXPECT_FALSE(LookUpSampleAspect(code));
}

TEST(PictureGeometry, IgnoresOffsetsThatLeaveNothing) {
  const auto crop = [](CropOffsets offsets) { return CropPicture(64, 32, offsets, {2, 4}); };
  EXPECT_EQ(crop({1, 2, 3, 4}), (Rectangle{2, 12, 60, 16}));
  // Left takes 32 * 2 = 64 columns, the whole width, and is ignored; right still moves the edge to
  // 64 - 2 * 2 = 60.
  EXPECT_EQ(crop({32, 2, 1, 8}), (Rectangle{0, 4, 60, 32}));
  EXPECT_EQ(crop({20, 20, 1, 1}), (Rectangle{0, 4, 64, 28}));
  // In 32 bits 0x8000'0001 * 2 would wrap to 2 and pass for a valid offset.
  EXPECT_EQ(crop({0x8000'0001, 0, 0, 0x4000'0001}), (Rectangle{0, 0, 64, 32}));
}

}  // namespace
}  // namespace SPL
