#pragma once

#include <cstdint>

// The frame rates of the DECE media profiles.
enum class FrameRate : int32_t { kOther = -1, k23_976, k29_97, k59_94, k25, k50 };

FrameRate FrameRateCode(float frames_per_second);

struct PictureSize {
  uint16_t width = 0;
  uint16_t height = 0;

  bool operator==(const PictureSize&) const = default;
};

// The frame of square pixels that a broadcast picture format fills: 640x480, 854x480, 1280x720 or
// 1920x1080. Any other format keeps its coded size. `aspect_ratio_idc` is that of ITU-T H.264.
PictureSize DisplaySizeForAspect(PictureSize coded, FrameRate rate, uint32_t aspect_ratio_idc);
