#pragma once

#include <cstdint>

#include "spl/bitstream_reader.h"

namespace SPL_HEVC {

inline constexpr uint8_t kMaxSubLayers = 7;

// The general part of profile_tier_level (ITU-T H.265, 7.3.3).
struct ProfileTierLevel {
  uint8_t general_profile_space = 0;
  bool general_tier_flag = false;
  uint8_t general_profile_idc = 0;
  uint32_t general_profile_compatibility_flags = 0;  // Flag j is bit 31 - j.
  bool general_progressive_source_flag = false;
  bool general_interlaced_source_flag = false;
  bool general_non_packed_constraint_flag = false;
  bool general_frame_only_constraint_flag = false;
  uint8_t general_level_idc = 0;
};

// False if the data ends, or for a profile other than Main, Main 10 and Main Still Picture.
bool ParseProfileTierLevel(SPL::BitstreamReader& bits, uint8_t max_sub_layers_minus1,
                           ProfileTierLevel& record);

// Whether a parameter set may have this many sub-layers with this nesting flag (7.4.3.1, 7.4.3.2).
constexpr bool AreSubLayersValid(uint8_t max_sub_layers_minus1, bool temporal_id_nesting_flag) {
  return max_sub_layers_minus1 == 0 ? temporal_id_nesting_flag
                                    : max_sub_layers_minus1 < kMaxSubLayers;
}

}  // namespace SPL_HEVC
