#include "demux/stream_record.h"

#include <numeric>

namespace {

// These pixel aspects hold for the 704 active samples of a line, also where 720 are coded.
constexpr struct {
  uint32_t lines;
  SPL::SampleAspect pixel;
  AspectRatio picture;
} kTelevisionAspects[] = {
    {576, {12, 11}, {4, 3}},
    {576, {16, 11}, {16, 9}},
    {480, {10, 11}, {4, 3}},
    {480, {40, 33}, {16, 9}},
};

}  // namespace

AspectRatio ComputeDisplayAspectRatio(uint32_t width, uint32_t height, SPL::SampleAspect pixel) {
  if (pixel.width == 0 || pixel.height == 0) return {};
  for (const auto& known : kTelevisionAspects) {
    const bool is_full_size = (width == 704 || width == 720) && height == known.lines;
    const bool is_half_size = width == 352 && height == known.lines / 2;
    if (pixel == known.pixel && (is_full_size || is_half_size)) return known.picture;
  }
  // Sizes and spacings have 16 bits, so the products fit.
  const AspectRatio ratio = {width * pixel.width, height * pixel.height};
  if (!ratio.IsKnown()) return ratio;
  const uint32_t divisor = std::gcd(ratio.horizontal, ratio.vertical);
  return {ratio.horizontal / divisor, ratio.vertical / divisor};
}
