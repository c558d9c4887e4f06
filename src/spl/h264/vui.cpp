/*
 * Reads the VUI of an H.264 sequence parameter set into a record, in the order of the stream.
 * ParseVui leaves the leading elements to SPL::ParsePictureUsability, then reads each optional
 * group behind its flag. An absent group leaves its fields untouched, which is why the record has
 * to be new. A CPB count out of range ends the parse at once, with the rest of the record unread.
 */
#include "spl/h264/vui.h"

namespace SPL_H264 {
namespace {

constexpr uint32_t kMaxCpbCount = 32;

bool ParseHrd(SPL::BitstreamReader& bits, HrdParameters& hrd) {
  hrd.cpb_cnt_minus1 = bits.ReadUE();
  // Checked before the resize, so that a damaged count cannot ask for a huge allocation: 31 passes
  // and gives 32 entries, 32 fails.
  if (hrd.cpb_cnt_minus1 >= kMaxCpbCount) return false;
  hrd.bit_rate_scale = bits.ReadBits(4);
  hrd.cpb_size_scale = bits.ReadBits(4);
  hrd.cpbs.resize(hrd.cpb_cnt_minus1 + 1);
  // A braced list is evaluated from left to right, so the reads keep the order of the stream.
  for (auto& cpb : hrd.cpbs) cpb = {bits.ReadUE(), bits.ReadUE(), bits.ReadFlag()};
  hrd.initial_cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.dpb_output_delay_length_minus1 = bits.ReadBits(5);
  hrd.time_offset_length = bits.ReadBits(5);
  return true;
}

void ParseBitstreamRestriction(SPL::BitstreamReader& bits, VuiParameters& vui) {
  vui.motion_vectors_over_pic_boundaries_flag = bits.ReadFlag();
  vui.max_bytes_per_pic_denom = bits.ReadUE();
  vui.max_bits_per_mb_denom = bits.ReadUE();
  vui.log2_max_mv_length_horizontal = bits.ReadUE();
  vui.log2_max_mv_length_vertical = bits.ReadUE();
  vui.max_num_reorder_frames = bits.ReadUE();
  vui.max_dec_frame_buffering = bits.ReadUE();
}

}  // namespace

bool ParseVui(SPL::BitstreamReader& bits, VuiParameters& vui) {
  SPL::ParsePictureUsability(bits, vui);

  vui.timing_info_present_flag = bits.ReadFlag();
  if (vui.timing_info_present_flag) {
    vui.num_units_in_tick = bits.ReadBits(32);
    vui.time_scale = bits.ReadBits(32);
    vui.fixed_frame_rate_flag = bits.ReadFlag();
  }

  vui.nal_hrd_parameters_present_flag = bits.ReadFlag();
  if (vui.nal_hrd_parameters_present_flag && !ParseHrd(bits, vui.nal_hrd)) return false;
  vui.vcl_hrd_parameters_present_flag = bits.ReadFlag();
  if (vui.vcl_hrd_parameters_present_flag && !ParseHrd(bits, vui.vcl_hrd)) return false;
  if (vui.nal_hrd_parameters_present_flag || vui.vcl_hrd_parameters_present_flag) {
    vui.low_delay_hrd_flag = bits.ReadFlag();
  }
  vui.pic_struct_present_flag = bits.ReadFlag();

  vui.bitstream_restriction_flag = bits.ReadFlag();
  if (vui.bitstream_restriction_flag) ParseBitstreamRestriction(bits, vui);
  return true;
}

}  // namespace SPL_H264
