#include "spl/hevc/vui.h"

#include <utility>

namespace SPL_HEVC {
namespace {

constexpr uint32_t kMaxChromaSampleLocType = 5;

// False if a value is out of range.
bool ParsePicture(SPL::BitstreamReader& bits, VuiParameters& vui) {
  static_cast<SPL::PictureUsability&>(vui) = VuiParameters::kAbsentUsability;
  SPL::ParsePictureUsability(bits, vui);
  if (vui.chroma_sample_loc_type_top_field > kMaxChromaSampleLocType ||
      vui.chroma_sample_loc_type_bottom_field > kMaxChromaSampleLocType) {
    return false;
  }
  vui.neutral_chroma_indication_flag = bits.ReadFlag();
  vui.field_seq_flag = bits.ReadFlag();
  vui.frame_field_info_present_flag = bits.ReadFlag();
  vui.default_display_window_flag = bits.ReadFlag();
  vui.def_disp_win =
      vui.default_display_window_flag ? SPL::ReadCropOffsets(bits) : SPL::CropOffsets();
  return true;
}

// False if a value is out of range.
bool ParseTiming(SPL::BitstreamReader& bits, VuiParameters& vui) {
  const bool present = bits.ReadFlag();
  vui.vui_timing_info_present_flag = present;
  vui.vui_num_units_in_tick = present ? bits.ReadBits(32) : 0;
  vui.vui_time_scale = present ? bits.ReadBits(32) : 0;
  if (present && (vui.vui_num_units_in_tick == 0 || vui.vui_time_scale == 0)) return false;
  vui.vui_poc_proportional_to_timing_flag = present && bits.ReadFlag();
  vui.vui_num_ticks_poc_diff_one_minus1 =
      vui.vui_poc_proportional_to_timing_flag ? bits.ReadUE() : 0;
  vui.vui_hrd_parameters_present_flag = present && bits.ReadFlag();
  return true;
}

void ParseBitstreamRestriction(SPL::BitstreamReader& bits,
                               VuiParameters::BitstreamRestriction& restriction) {
  restriction.tiles_fixed_structure_flag = bits.ReadFlag();
  restriction.motion_vectors_over_pic_boundaries_flag = bits.ReadFlag();
  restriction.restricted_ref_pic_lists_flag = bits.ReadFlag();
  restriction.min_spatial_segmentation_idc = bits.ReadUE();
  restriction.max_bytes_per_pic_denom = bits.ReadUE();
  restriction.max_bits_per_min_cu_denom = bits.ReadUE();
  restriction.log2_max_mv_length_horizontal = bits.ReadUE();
  restriction.log2_max_mv_length_vertical = bits.ReadUE();
}

}  // namespace

bool ParseVUI(SPL::BitstreamReader& bits, uint8_t max_sub_layers_minus1, VuiParameters& vui) {
  if (!ParsePicture(bits, vui) || !ParseTiming(bits, vui)) return true;

  HrdParameters hrd;
  if (vui.vui_hrd_parameters_present_flag &&
      !ParseHRD(bits, /*common_inf_present_flag=*/true, max_sub_layers_minus1, hrd)) {
    return false;
  }
  vui.hrd = std::move(hrd);

  vui.bitstream_restriction_flag = bits.ReadFlag();
  vui.restriction = {};
  if (vui.bitstream_restriction_flag) ParseBitstreamRestriction(bits, vui.restriction);
  return true;
}

}  // namespace SPL_HEVC
