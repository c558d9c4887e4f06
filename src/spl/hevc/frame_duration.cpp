/*
 * Turns the clock of the stream into the length of a frame, or of a field, in whole ticks.
 */
#include "spl/hevc/frame_duration.h"

#include "spl/time_units.h"

namespace SPL_HEVC {
namespace {

constexpr uint64_t kTicksPerSecond = SPL::k27MHzTicksPerSecond;
constexpr uint64_t kLongestFrameSeconds = 20;

struct Clock {
  uint64_t num_units_in_tick;
  uint64_t time_scale;
};

Clock ChooseClock(const THEVCHdrVPS& vps, const THEVCHdrSPS& sps) {
  if (sps.IsValid() && sps.vui.vui_timing_info_present_flag) {
    return {sps.vui.vui_num_units_in_tick, sps.vui.vui_time_scale};
  }
  if (vps.IsValid() && vps.vps_timing_info_present_flag) {
    return {vps.vps_num_units_in_tick, vps.vps_time_scale};
  }
  return {1001, 30000};
}

}  // namespace

uint64_t ComputeFrameDuration(const THEVCHdrVPS& vps, const THEVCHdrSPS& sps) {
  const auto [units, scale] = ChooseClock(vps, sps);
  // A scale of 0 fails here as well, since the limit is then 0, so the division below never sees
  // it.
  const bool is_usable = units != 0 && units <= kLongestFrameSeconds * scale;
  // Multiplied first to keep precision: 1001 / 30000 gives 27000000 * 1001 / 30000 = 900900 ticks.
  // The fallback is 1080000.
  const uint64_t duration = is_usable ? kTicksPerSecond * units / scale : kTicksPerSecond / 25;
  return sps.IsValid() && sps.vui.field_seq_flag ? duration / 2 : duration;
}

}  // namespace SPL_HEVC
