/*
 * Checks the display size chosen from the coded size, the frame rate and the aspect ratio code of
 * the video stream.
 */
#include "boxes/display_size.h"

#include <gtest/gtest.h>

namespace {

// The rate decides along with the size: 704x480 widens to 854 at 30000/1001 but stays as coded at
// exactly 30, so FrameRateCode must keep the two apart.
TEST(DisplaySize, FollowsThePictureFormatAndItsFrameRate) {
  const struct {
    PictureSize coded;
    float frame_rate;
    uint32_t aspect_ratio_idc;
    PictureSize display;
  } cases[] = {
      {{704, 576}, 25, 2, {640, 480}},
      {{704, 576}, 29.97f, 2, {704, 576}},
      {{704, 480}, 30000 / 1001.f, 5, {854, 480}},
      {{704, 480}, 30, 5, {704, 480}},
      {{960, 720}, 60000 / 1001.f, 14, {1280, 720}},
      {{1440, 1080}, 24000 / 1001.f, 14, {1920, 1080}},
      {{1440, 1080}, 50, 1, {1440, 1080}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(
        DisplaySizeForAspect(test.coded, FrameRateCode(test.frame_rate), test.aspect_ratio_idc),
        test.display)
        << test.coded.width << " at " << test.frame_rate;
  }
}

}  // namespace
