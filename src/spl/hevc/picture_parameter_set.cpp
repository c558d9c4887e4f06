#include "spl/hevc/picture_parameter_set.h"

namespace SPL_HEVC {
namespace {

std::vector<uint32_t> ReadTileSizes(SPL::BitstreamReader& bits, uint32_t count) {
  std::vector<uint32_t> sizes;
  while (sizes.size() < count && !bits.IsOverrun()) sizes.push_back(bits.ReadUE());
  return sizes;
}

}  // namespace

bool THEVCHdrPPS::ParseBits(SPL::BitstreamReader& bits) {
  column_width_minus1.clear();
  row_height_minus1.clear();
  if (!ParseHeader(bits, kPps)) return false;
  pps_pic_parameter_set_id = bits.ReadUE();
  pps_seq_parameter_set_id = bits.ReadUE();
  dependent_slice_segments_enabled_flag = bits.ReadFlag();
  output_flag_present_flag = bits.ReadFlag();
  num_extra_slice_header_bits = bits.ReadBits(3);
  ParseCodingTools(bits);
  ParseTiles(bits);
  ParseLoopFilter(bits);
  pps_scaling_list_data_present_flag = bits.ReadFlag();
  return IsInRange() ? Parsed(bits) : Rejected(bits);
}

void THEVCHdrPPS::ParseCodingTools(SPL::BitstreamReader& bits) {
  sign_data_hiding_enabled_flag = bits.ReadFlag();
  cabac_init_present_flag = bits.ReadFlag();
  num_ref_idx_l0_default_active_minus1 = bits.ReadUE();
  num_ref_idx_l1_default_active_minus1 = bits.ReadUE();
  init_qp_minus26 = bits.ReadSE();
  constrained_intra_pred_flag = bits.ReadFlag();
  transform_skip_enabled_flag = bits.ReadFlag();
  cu_qp_delta_enabled_flag = bits.ReadFlag();
  diff_cu_qp_delta_depth = cu_qp_delta_enabled_flag ? bits.ReadUE() : 0;
  pps_cb_qp_offset = bits.ReadSE();
  pps_cr_qp_offset = bits.ReadSE();
  pps_slice_chroma_qp_offsets_present_flag = bits.ReadFlag();
  weighted_pred_flag = bits.ReadFlag();
  weighted_bipred_flag = bits.ReadFlag();
  transquant_bypass_enabled_flag = bits.ReadFlag();
}

void THEVCHdrPPS::ParseTiles(SPL::BitstreamReader& bits) {
  tiles_enabled_flag = bits.ReadFlag();
  entropy_coding_sync_enabled_flag = bits.ReadFlag();
  num_tile_columns_minus1 = tiles_enabled_flag ? bits.ReadUE() : 0;
  num_tile_rows_minus1 = tiles_enabled_flag ? bits.ReadUE() : 0;
  uniform_spacing_flag = tiles_enabled_flag && bits.ReadFlag();
  if (!uniform_spacing_flag) {
    column_width_minus1 = ReadTileSizes(bits, num_tile_columns_minus1);
    row_height_minus1 = ReadTileSizes(bits, num_tile_rows_minus1);
  }
  loop_filter_across_tiles_enabled_flag = !tiles_enabled_flag || bits.ReadFlag();
}

void THEVCHdrPPS::ParseLoopFilter(SPL::BitstreamReader& bits) {
  pps_loop_filter_across_slices_enabled_flag = bits.ReadFlag();
  const bool has_control = bits.ReadFlag();
  deblocking_filter_control_present_flag = has_control;
  deblocking_filter_override_enabled_flag = has_control && bits.ReadFlag();
  pps_deblocking_filter_disabled_flag = has_control && bits.ReadFlag();
  const bool has_offsets = has_control && !pps_deblocking_filter_disabled_flag;
  pps_beta_offset_div2 = has_offsets ? bits.ReadSE() : 0;
  pps_tc_offset_div2 = has_offsets ? bits.ReadSE() : 0;
}

// ITU-T H.265, 7.4.3.3.1.
bool THEVCHdrPPS::IsInRange() const {
  const auto within = [](int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
  };
  return pps_pic_parameter_set_id < 64 && pps_seq_parameter_set_id < 16 &&
         num_ref_idx_l0_default_active_minus1 < 15 && num_ref_idx_l1_default_active_minus1 < 15 &&
         within(init_qp_minus26, -62, 25) && within(pps_cb_qp_offset, -12, 12) &&
         within(pps_cr_qp_offset, -12, 12);
}

}  // namespace SPL_HEVC
