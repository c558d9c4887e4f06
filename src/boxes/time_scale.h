#pragma once

#include <cstdint>

#include "boxes/atom_settings.h"

// Seconds since 1904-01-01 00:00:00 UTC, the clock of creation and modification times.
uint64_t GetCurrentMP4Time();

// A media time scale for video of `frame_rate` frames per second, or per 1000 seconds. Unless the
// rate is a well-known one this is `coded_time_scale`, which the QuickTime profile reduces against
// the product of the two factors when it is large.
uint32_t ChooseTimeScale(const MP4AtomSettings& settings, uint32_t coded_time_scale,
                         uint32_t factor_a, uint32_t factor_b, double frame_rate);
// The same for a stream that codes no time scale.
inline uint32_t ChooseTimeScale(const MP4AtomSettings& settings, double frame_rate) {
  return ChooseTimeScale(settings, 0, 0, 0, frame_rate);
}

// How many seconds a frame at `frame_rate` is longer or shorter than `numerator` / `denominator`.
float FrameDurationDistance(uint32_t numerator, uint32_t denominator, double frame_rate);
