/*
 * Holds the values of one picture parameter set, which are zero or false until a parse fills them.
 * A slice names its set by id, and the set in turn names the sequence parameter set through
 * seq_parameter_set_id.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <map>

#include "spl/h264/nal_unit.h"

namespace SPL_H264 {

// Ceil(Log2(n)), but at least 1.
constexpr uint32_t CeilLog2(uint64_t n) {
  // Taking n - 1 rounds up: 4 gives bit_width(3) = 2, and 5 gives bit_width(4) = 3. The test also
  // keeps n = 0 from wrapping around.
  return n < 3 ? 1 : static_cast<uint32_t>(std::bit_width(n - 1));
}

// A picture parameter set (ITU-T H.264, 7.3.2.2), without the elements of the High profiles.
class H264HdrPictParSet : public H264HdrNU {
 public:
  bool Parse(ByteView unit) override;

  uint32_t GetId() const { return pic_parameter_set_id; }

  uint32_t pic_parameter_set_id = 0;
  uint32_t seq_parameter_set_id = 0;
  bool entropy_coding_mode_flag = false;
  bool bottom_field_pic_order_in_frame_present_flag = false;

  uint32_t num_slice_groups_minus1 = 0;
  // This and the next three are read only if there is more than one slice group.
  uint32_t slice_group_map_type = 0;
  bool slice_group_change_direction_flag = false;
  uint32_t slice_group_change_rate_minus1 = 0;
  uint32_t pic_size_in_map_units_minus1 = 0;

  // A slice starts from these two counts and may override them in its header.
  uint32_t num_ref_idx_l0_default_active_minus1 = 0;
  uint32_t num_ref_idx_l1_default_active_minus1 = 0;
  bool weighted_pred_flag = false;
  uint8_t weighted_bipred_idc = 0;
  int32_t pic_init_qp_minus26 = 0;
  int32_t pic_init_qs_minus26 = 0;
  int32_t chroma_qp_index_offset = 0;
  bool deblocking_filter_control_present_flag = false;
  bool constrained_intra_pred_flag = false;
  bool redundant_pic_cnt_present_flag = false;

 private:
  bool TakesType(uint8_t type) const override { return type == kPictureParameterSet; }
  void ParseSliceGroupMap(SPL::BitstreamReader& bits);
};

using PpsMap = std::map<uint16_t, H264HdrPictParSet>;

}  // namespace SPL_H264
