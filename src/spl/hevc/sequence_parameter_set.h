#pragma once

#include <cstdint>
#include <map>

#include "spl/hevc/nal_unit.h"
#include "spl/hevc/profile_tier_level.h"
#include "spl/hevc/vui.h"
#include "spl/picture_geometry.h"

namespace SPL_HEVC {

// Passes over scaling_list_data (ITU-T H.265, 7.3.4). False if the data ends.
bool SkipScalingListData(SPL::BitstreamReader& bits);

// A sequence parameter set (ITU-T H.265, 7.3.2.2), as far as its VUI.
class THEVCHdrSPS : public THEVCHdrNU {
 public:
  bool ParseBits(SPL::BitstreamReader& bits) override;
  bool ParseBody(SPL::BitstreamReader& bits);

  uint32_t GetId() const { return sps_seq_parameter_set_id; }
  uint32_t GetPicOrderCntLsbBits() const { return log2_max_pic_order_cnt_lsb_minus4 + 4; }
  uint64_t GetPicSizeInCtbs() const;
  SPL::Rectangle GetDisplayRectangle() const;  // The conformance window.

  uint8_t sps_video_parameter_set_id = 0;
  uint8_t sps_max_sub_layers_minus1 = 0;
  bool sps_temporal_id_nesting_flag = false;
  ProfileTierLevel profile_tier_level;
  uint32_t sps_seq_parameter_set_id = 0;

  uint32_t chroma_format_idc = 0;
  bool separate_colour_plane_flag = false;
  uint32_t pic_width_in_luma_samples = 0;
  uint32_t pic_height_in_luma_samples = 0;
  bool conformance_window_flag = false;
  SPL::CropOffsets conf_win;
  uint32_t bit_depth_luma_minus8 = 0;
  uint32_t bit_depth_chroma_minus8 = 0;

  uint32_t log2_max_pic_order_cnt_lsb_minus4 = 0;
  bool sps_sub_layer_ordering_info_present_flag = false;

  uint32_t log2_min_luma_coding_block_size_minus3 = 0;
  uint32_t log2_diff_max_min_luma_coding_block_size = 0;
  uint32_t log2_min_luma_transform_block_size_minus2 = 0;
  uint32_t log2_diff_max_min_luma_transform_block_size = 0;

  bool vui_parameters_present_flag = false;
  VuiParameters vui;

 private:
  // A result of false stands for a value that rejects the header.
  bool ParseProfile(SPL::BitstreamReader& bits);
  bool ParsePictureFormat(SPL::BitstreamReader& bits);
  bool ParsePictureOrder(SPL::BitstreamReader& bits);
  void ParseBlockSizes(SPL::BitstreamReader& bits);
  bool ParseUsability(SPL::BitstreamReader& bits);
};

using SpsMap = std::map<uint16_t, THEVCHdrSPS>;

}  // namespace SPL_HEVC
