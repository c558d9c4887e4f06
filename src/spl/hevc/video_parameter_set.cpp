#include "spl/hevc/video_parameter_set.h"

namespace SPL_HEVC {
namespace {

constexpr uint32_t kMaxLayerSets = 1024;

}  // namespace

bool THEVCHdrVPS::ParseBits(SPL::BitstreamReader& bits) {
  sub_layer_ordering.clear();
  hrd_entries.clear();
  if (!ParseHeader(bits, kVps)) return false;
  if (!ParseProfile(bits) || !ParseLayers(bits) || !ParseTiming(bits)) return Rejected(bits);
  vps_extension_flag = bits.ReadFlag();
  return Parsed(bits);
}

bool THEVCHdrVPS::ParseProfile(SPL::BitstreamReader& bits) {
  vps_video_parameter_set_id = bits.ReadBits(4);
  if (bits.ReadBits(2) != 3) return false;  // vps_reserved_three_2bits
  vps_max_layers_minus1 = bits.ReadBits(6);
  if (vps_max_layers_minus1 != 0) return false;
  vps_max_sub_layers_minus1 = bits.ReadBits(3);
  vps_temporal_id_nesting_flag = bits.ReadFlag();
  if (!AreSubLayersValid(vps_max_sub_layers_minus1, vps_temporal_id_nesting_flag)) return false;
  if (bits.ReadBits(16) != 0xFFFF) return false;  // vps_reserved_0xffff_16bits
  return ParseProfileTierLevel(bits, vps_max_sub_layers_minus1, profile_tier_level);
}

bool THEVCHdrVPS::ParseLayers(SPL::BitstreamReader& bits) {
  vps_sub_layer_ordering_info_present_flag = bits.ReadFlag();
  const int count = vps_sub_layer_ordering_info_present_flag ? vps_max_sub_layers_minus1 + 1 : 1;
  for (int i = 0; i < count; ++i) {
    sub_layer_ordering.push_back({bits.ReadUE(), bits.ReadUE(), bits.ReadUE()});
  }
  vps_max_layer_id = bits.ReadBits(6);
  vps_num_layer_sets_minus1 = bits.ReadUE();
  if (vps_num_layer_sets_minus1 >= kMaxLayerSets) return false;
  bits.SkipBits(vps_num_layer_sets_minus1 * (vps_max_layer_id + 1));  // layer_id_included_flag
  return true;
}

bool THEVCHdrVPS::ParseTiming(SPL::BitstreamReader& bits) {
  const bool present = bits.ReadFlag();
  vps_timing_info_present_flag = present;
  vps_num_units_in_tick = present ? bits.ReadBits(32) : 0;
  vps_time_scale = present ? bits.ReadBits(32) : 0;
  vps_poc_proportional_to_timing_flag = present && bits.ReadFlag();
  vps_num_ticks_poc_diff_one_minus1 = vps_poc_proportional_to_timing_flag ? bits.ReadUE() : 0;
  vps_num_hrd_parameters = present ? bits.ReadUE() : 0;
  if (vps_num_hrd_parameters > kMaxLayerSets) return false;
  for (uint32_t i = 0; i < vps_num_hrd_parameters; ++i) {
    HrdEntry& entry = hrd_entries.emplace_back();
    entry.hrd_layer_set_idx = bits.ReadUE();
    entry.cprms_present_flag = i == 0 || bits.ReadFlag();
    if (!ParseHRD(bits, entry.cprms_present_flag, vps_max_sub_layers_minus1, entry.hrd)) {
      return false;
    }
  }
  return true;
}

}  // namespace SPL_HEVC
