#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "spl/h264/nal_unit.h"
#include "spl/h264/vui.h"
#include "spl/picture_geometry.h"

namespace SPL_H264 {

// scaling_list (ITU-T H.264, 7.3.2.1.1.1).
struct ScalingList {
  enum class Size { k4x4, k8x8 };

  bool present_flag = false;
  bool use_default_flag = false;
  std::vector<uint8_t> values;  // In raster order.
};

ScalingList ReadScalingList(SPL::BitstreamReader& bits, ScalingList::Size size);

// A sequence parameter set (ITU-T H.264, 7.3.2.1.1).
class H264HdrSeqParSet : public H264HdrNU {
 public:
  static constexpr uint32_t kMaxStoredOffsets = 128;

  bool Parse(ByteView unit) override;

  uint32_t GetId() const { return seq_parameter_set_id; }
  uint32_t GetChromaArrayType() const { return separate_colour_plane_flag ? 0 : chroma_format_idc; }

  // The constraint flags as they stand in the byte between profile_idc and level_idc.
  uint8_t GetProfileCompatibility() const;

  // The size of a frame in luma samples before cropping, and what is shown of it.
  uint32_t GetCodedWidth() const;
  uint32_t GetCodedHeight() const;
  SPL::Rectangle GetDisplayRectangle() const;

  // Without usable timing information, that of the television system which the height suggests.
  uint64_t GetFrameDuration100ns() const;
  uint64_t GetBitRate() const;  // Of the NAL HRD, in bits per second; 0 without one.

  uint8_t profile_idc = 0;
  bool constraint_set0_flag = false;
  bool constraint_set1_flag = false;
  bool constraint_set2_flag = false;
  bool constraint_set3_flag = false;
  bool constraint_set4_flag = false;
  bool constraint_set5_flag = false;
  uint8_t reserved_zero_2bits = 0;
  uint8_t level_idc = 0;
  uint32_t seq_parameter_set_id = 0;

  uint32_t chroma_format_idc = SPL::kChroma420;
  bool separate_colour_plane_flag = false;
  uint32_t bit_depth_luma_minus8 = 0;
  uint32_t bit_depth_chroma_minus8 = 0;
  bool qpprime_y_zero_transform_bypass_flag = false;
  bool seq_scaling_matrix_present_flag = false;
  std::vector<ScalingList> scaling_lists;  // Six of 4x4, then those of 8x8.

  uint32_t log2_max_frame_num_minus4 = 0;  // Held to 28.
  uint32_t pic_order_cnt_type = 0;
  uint32_t log2_max_pic_order_cnt_lsb_minus4 = 0;
  bool delta_pic_order_always_zero_flag = false;
  int32_t offset_for_non_ref_pic = 0;
  int32_t offset_for_top_to_bottom_field = 0;
  uint32_t num_ref_frames_in_pic_order_cnt_cycle = 0;
  std::vector<int32_t> offset_for_ref_frame;  // The first kMaxStoredOffsets of the cycle.

  uint32_t max_num_ref_frames = 0;
  bool gaps_in_frame_num_value_allowed_flag = false;
  uint32_t pic_width_in_mbs_minus1 = 0;
  uint32_t pic_height_in_map_units_minus1 = 0;
  bool frame_mbs_only_flag = false;
  bool mb_adaptive_frame_field_flag = false;
  bool direct_8x8_inference_flag = false;
  bool frame_cropping_flag = false;
  SPL::CropOffsets frame_crop;

  bool vui_parameters_present_flag = false;
  VuiParameters vui;

  uint32_t num_views_minus1 = 0;

 private:
  bool TakesType(uint8_t type) const override { return type == kSequenceParameterSet; }

  // A result of false stands for a value that rejects the header.
  bool ParseProfile(SPL::BitstreamReader& bits);
  bool ParseSampleFormat(SPL::BitstreamReader& bits);
  void ParseScalingMatrix(SPL::BitstreamReader& bits);
  bool ParsePictureOrder(SPL::BitstreamReader& bits);
  void ParseFrame(SPL::BitstreamReader& bits);
  bool ParseUsability(SPL::BitstreamReader& bits);
  bool ParseMvcExtension(SPL::BitstreamReader& bits);

  uint32_t GetRowsPerMapUnitRow() const { return frame_mbs_only_flag ? 1 : 2; }
};

// A subset sequence parameter set (ITU-T H.264, 7.3.2.1.3), as far as its number of views.
class H264HdrSubSetSeqParSet : public H264HdrSeqParSet {
 private:
  bool TakesType(uint8_t type) const override { return type == kSubsetSequenceParameterSet; }
};

using SpsMap = std::map<uint16_t, H264HdrSeqParSet>;

}  // namespace SPL_H264
