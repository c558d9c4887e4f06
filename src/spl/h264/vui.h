/*
 * Holds the H.264 VUI and its HRD parameters as plain records for ParseVui to fill, with defaults
 * that stand for elements the stream leaves out.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "spl/video_syntax.h"

namespace SPL_H264 {

// hrd_parameters (ITU-T H.264, E.1.2).
struct HrdParameters {
  // ParseHrd fills this from a braced list, so the fields must stay in the order of the bitstream.
  struct Cpb {
    uint32_t bit_rate_value_minus1 = 0;
    uint32_t cpb_size_value_minus1 = 0;
    bool cbr_flag = false;
  };

  uint32_t cpb_cnt_minus1 = 0;
  uint8_t bit_rate_scale = 0;
  uint8_t cpb_size_scale = 0;
  // Has cpb_cnt_minus1 + 1 entries after a successful parse. It is empty if the HRD was absent,
  // although cpb_cnt_minus1 is 0 then too.
  std::vector<Cpb> cpbs;
  uint8_t initial_cpb_removal_delay_length_minus1 = 0;
  uint8_t cpb_removal_delay_length_minus1 = 0;
  uint8_t dpb_output_delay_length_minus1 = 0;
  uint8_t time_offset_length = 0;
};

// vui_parameters (ITU-T H.264, E.1.1). Elements that are absent are 0.
struct VuiParameters : SPL::PictureUsability {
  // Tests the values and not the flag, so it is false both for absent timing and for a zero that
  // was sent.
  bool HasTiming() const { return num_units_in_tick != 0 && time_scale != 0; }

  bool timing_info_present_flag = false;
  uint32_t num_units_in_tick = 0;
  uint32_t time_scale = 0;
  bool fixed_frame_rate_flag = false;

  bool nal_hrd_parameters_present_flag = false;
  HrdParameters nal_hrd;
  bool vcl_hrd_parameters_present_flag = false;
  HrdParameters vcl_hrd;
  bool low_delay_hrd_flag = false;
  bool pic_struct_present_flag = false;

  bool bitstream_restriction_flag = false;
  bool motion_vectors_over_pic_boundaries_flag = false;
  uint32_t max_bytes_per_pic_denom = 0;
  uint32_t max_bits_per_mb_denom = 0;
  uint32_t log2_max_mv_length_horizontal = 0;
  uint32_t log2_max_mv_length_vertical = 0;
  uint32_t max_num_reorder_frames = 0;
  uint32_t max_dec_frame_buffering = 0;
};

// Reads into a new record. False if a value is out of range.
bool ParseVui(SPL::BitstreamReader& bits, VuiParameters& vui);

}  // namespace SPL_H264
