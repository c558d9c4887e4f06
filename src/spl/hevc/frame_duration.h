#pragma once

#include <cstdint>

#include "spl/hevc/sequence_parameter_set.h"
#include "spl/hevc/video_parameter_set.h"

namespace SPL_HEVC {

// In 27 MHz ticks, by the clock of the SPS, else that of the VPS, else at 29.97 Hz; at 25 Hz if the
// clock is of no use. Halved for a stream of fields.
uint64_t ComputeFrameDuration(const THEVCHdrVPS& vps, const THEVCHdrSPS& sps);

}  // namespace SPL_HEVC
