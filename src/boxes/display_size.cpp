/*
 * Finds the display size of a coded picture by table lookup. The code that FrameRateCode gives for
 * a rate serves DisplaySizeForAspect only to accept or refuse the picture; the display size itself
 * depends on an exact match of coded size and aspect ratio code. Whatever is refused or matches
 * nothing keeps its coded size.
 */
#include "boxes/display_size.h"

#include <cmath>

namespace {

constexpr float kFrameRateTolerance = 0.0001f;

constexpr struct {
  float frames_per_second;
  FrameRate code;
} kFrameRates[] = {
    {23.976f, FrameRate::k23_976}, {29.97f, FrameRate::k29_97}, {59.94f, FrameRate::k59_94},
    {25, FrameRate::k25},          {50, FrameRate::k50},
};

constexpr PictureSize kStandard{640, 480};
constexpr PictureSize kWide{854, 480};
constexpr PictureSize kHd{1280, 720};
constexpr PictureSize kFullHd{1920, 1080};
constexpr uint16_t kLinesAt50Hz = 576;

constexpr struct {
  PictureSize coded;
  uint32_t aspect_ratio_idc;
  PictureSize display;
} kPictureFormats[] = {
    {{704, 480}, 3, kStandard},  {{704, 480}, 5, kWide},      {{720, 480}, 3, kStandard},
    {{720, 480}, 5, kWide},      {{352, 480}, 7, kStandard},  {{352, 480}, 9, kWide},
    {{480, 480}, 14, kStandard}, {{640, 480}, 14, kWide},     {{704, 576}, 2, kStandard},
    {{704, 576}, 4, kWide},      {{720, 576}, 2, kStandard},  {{720, 576}, 4, kWide},
    {{352, 576}, 6, kStandard},  {{352, 576}, 8, kWide},      {{960, 720}, 14, kHd},
    {{640, 720}, 16, kHd},       {{1440, 1080}, 14, kFullHd}, {{1280, 1080}, 15, kFullHd},
    {{960, 1080}, 16, kFullHd},
};

bool SuitsFrameRate(PictureSize coded, FrameRate rate) {
  // Pictures of 576 lines need 25 or 50 frames a second. Other heights accept each of the five
  // known rates, so 720x480 at 25 is still looked up.
  if (coded.height == kLinesAt50Hz) return rate == FrameRate::k25 || rate == FrameRate::k50;
  return rate != FrameRate::kOther;
}

}  // namespace

FrameRate FrameRateCode(float frames_per_second) {
  for (const auto& known : kFrameRates) {
    // The tolerance admits exact fractions such as 24000/1001, which is about 23.97602, but 24 and
    // 30 match nothing and give kOther.
    if (std::abs(frames_per_second - known.frames_per_second) < kFrameRateTolerance) {
      return known.code;
    }
  }
  return FrameRate::kOther;
}

PictureSize DisplaySizeForAspect(PictureSize coded, FrameRate rate, uint32_t aspect_ratio_idc) {
  if (!SuitsFrameRate(coded, rate)) return coded;
  for (const auto& format : kPictureFormats) {
    if (format.coded == coded && format.aspect_ratio_idc == aspect_ratio_idc) return format.display;
  }
  return coded;
}
