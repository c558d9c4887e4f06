#pragma once

#include <cstdint>

#include "spl/hevc/hrd.h"
#include "spl/video_syntax.h"

namespace SPL_HEVC {

// vui_parameters (ITU-T H.265, E.2.1).
struct VuiParameters : SPL::PictureUsability {
  struct BitstreamRestriction {
    bool tiles_fixed_structure_flag = false;
    bool motion_vectors_over_pic_boundaries_flag = false;
    bool restricted_ref_pic_lists_flag = false;
    uint32_t min_spatial_segmentation_idc = 0;
    uint32_t max_bytes_per_pic_denom = 0;
    uint32_t max_bits_per_min_cu_denom = 0;
    uint32_t log2_max_mv_length_horizontal = 15;
    uint32_t log2_max_mv_length_vertical = 15;
  };

  // Code 2 leaves each of the colour properties open (E.3.1).
  static constexpr PictureUsability kAbsentUsability = {
      .colour_primaries = 2, .transfer_characteristics = 2, .matrix_coefficients = 2};

  VuiParameters() : PictureUsability(kAbsentUsability) {}

  bool neutral_chroma_indication_flag = false;
  bool field_seq_flag = false;
  bool frame_field_info_present_flag = false;
  bool default_display_window_flag = false;
  SPL::CropOffsets def_disp_win;

  bool vui_timing_info_present_flag = false;
  uint32_t vui_num_units_in_tick = 0;
  uint32_t vui_time_scale = 0;
  bool vui_poc_proportional_to_timing_flag = false;
  uint32_t vui_num_ticks_poc_diff_one_minus1 = 0;
  bool vui_hrd_parameters_present_flag = false;
  HrdParameters hrd;

  bool bitstream_restriction_flag = false;
  BitstreamRestriction restriction;
};

// A chroma location or a clock that is out of range ends the parse early, leaving the later
// elements as they were. Only HRD parameters that cannot be read make it fail.
bool ParseVUI(SPL::BitstreamReader& bits, uint8_t max_sub_layers_minus1, VuiParameters& vui);

}  // namespace SPL_HEVC
