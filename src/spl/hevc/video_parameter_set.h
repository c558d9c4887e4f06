#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "spl/hevc/hrd.h"
#include "spl/hevc/nal_unit.h"
#include "spl/hevc/profile_tier_level.h"

namespace SPL_HEVC {

// A video parameter set of one layer (ITU-T H.265, 7.3.2.1), without its extension data.
class THEVCHdrVPS : public THEVCHdrNU {
 public:
  struct SubLayerOrdering {
    uint32_t vps_max_dec_pic_buffering_minus1 = 0;
    uint32_t vps_max_num_reorder_pics = 0;
    uint32_t vps_max_latency_increase_plus1 = 0;
  };
  struct HrdEntry {
    uint32_t hrd_layer_set_idx = 0;
    bool cprms_present_flag = false;
    HrdParameters hrd;
  };

  bool ParseBits(SPL::BitstreamReader& bits) override;

  uint32_t GetId() const { return vps_video_parameter_set_id; }

  uint8_t vps_video_parameter_set_id = 0;
  uint8_t vps_max_layers_minus1 = 0;
  uint8_t vps_max_sub_layers_minus1 = 0;
  bool vps_temporal_id_nesting_flag = false;
  ProfileTierLevel profile_tier_level;

  bool vps_sub_layer_ordering_info_present_flag = false;
  std::vector<SubLayerOrdering> sub_layer_ordering;
  uint8_t vps_max_layer_id = 0;
  uint32_t vps_num_layer_sets_minus1 = 0;

  bool vps_timing_info_present_flag = false;
  uint32_t vps_num_units_in_tick = 0;
  uint32_t vps_time_scale = 0;
  bool vps_poc_proportional_to_timing_flag = false;
  uint32_t vps_num_ticks_poc_diff_one_minus1 = 0;
  uint32_t vps_num_hrd_parameters = 0;
  std::vector<HrdEntry> hrd_entries;

  bool vps_extension_flag = false;

 private:
  // A result of false stands for a value that rejects the header.
  bool ParseProfile(SPL::BitstreamReader& bits);
  bool ParseLayers(SPL::BitstreamReader& bits);
  bool ParseTiming(SPL::BitstreamReader& bits);
};

using VpsMap = std::map<uint8_t, THEVCHdrVPS>;

}  // namespace SPL_HEVC
