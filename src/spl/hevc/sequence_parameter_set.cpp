#include "spl/hevc/sequence_parameter_set.h"

#include <algorithm>

namespace SPL_HEVC {
namespace {

constexpr uint32_t kMaxId = 15;
constexpr uint32_t kMaxBitDepthMinus8 = 6;
constexpr uint32_t kMaxLog2PicOrderCntLsbMinus4 = 12;
constexpr uint32_t kMaxShortTermSets = 64;

// From scaling_list_enabled_flag to the PCM parameters.
void SkipCodingTools(SPL::BitstreamReader& bits) {
  const bool scaling_list_enabled_flag = bits.ReadFlag();
  if (scaling_list_enabled_flag && bits.ReadFlag()) SkipScalingListData(bits);
  bits.SkipBits(2);  // amp_enabled_flag, sample_adaptive_offset_enabled_flag
  const bool pcm_enabled_flag = bits.ReadFlag();
  if (!pcm_enabled_flag) return;
  bits.SkipBits(8);                  // Bit depths.
  SPL::SkipExpGolombCodes(bits, 2);  // Block sizes.
  bits.SkipBits(1);                  // pcm_loop_filter_disabled_flag
}

// The two forms of st_ref_pic_set (ITU-T H.265, 7.3.7). Each returns NumDeltaPocs.
uint64_t SkipPredictedSet(SPL::BitstreamReader& bits, uint64_t reference_delta_pocs) {
  bits.SkipBits(1);  // delta_rps_sign
  bits.ReadUE();     // abs_delta_rps_minus1
  uint64_t delta_pocs = 0;
  for (uint64_t j = 0; j <= reference_delta_pocs && !bits.IsOverrun(); ++j) {
    const bool used_by_curr_pic_flag = bits.ReadFlag();
    if (used_by_curr_pic_flag || bits.ReadFlag()) ++delta_pocs;
  }
  return delta_pocs;
}

uint64_t SkipExplicitSet(SPL::BitstreamReader& bits) {
  const uint64_t num_negative_pics = bits.ReadUE();
  const uint64_t delta_pocs = num_negative_pics + bits.ReadUE();
  for (uint64_t j = 0; j < delta_pocs && !bits.IsOverrun(); ++j) {
    bits.ReadUE();     // delta_poc_minus1
    bits.SkipBits(1);  // used_by_curr_pic_flag
  }
  return delta_pocs;
}

// False if there are too many sets.
bool SkipReferencePictures(SPL::BitstreamReader& bits, uint32_t lsb_bits) {
  const uint32_t num_short_term_ref_pic_sets = bits.ReadUE();
  if (num_short_term_ref_pic_sets > kMaxShortTermSets) return false;
  uint64_t delta_pocs = 0;
  for (uint32_t i = 0; i < num_short_term_ref_pic_sets; ++i) {
    const bool predicted = i > 0 && bits.ReadFlag();
    delta_pocs = predicted ? SkipPredictedSet(bits, delta_pocs) : SkipExplicitSet(bits);
  }
  const bool long_term_ref_pics_present_flag = bits.ReadFlag();
  if (long_term_ref_pics_present_flag) bits.SkipBits(uint64_t{bits.ReadUE()} * (lsb_bits + 1));
  return true;
}

}  // namespace

bool SkipScalingListData(SPL::BitstreamReader& bits) {
  struct SizeClass {
    int matrices;
    int codes;  // The coefficients, and from 16x16 on a DC value.
  };
  constexpr SizeClass kSizeClasses[] = {{6, 16}, {6, 64}, {6, 65}, {2, 65}};
  for (const SizeClass& size : kSizeClasses) {
    for (int matrix = 0; matrix < size.matrices; ++matrix) {
      const bool scaling_list_pred_mode_flag = bits.ReadFlag();
      SPL::SkipExpGolombCodes(bits, scaling_list_pred_mode_flag ? size.codes : 1);
    }
  }
  return !bits.IsOverrun();
}

bool THEVCHdrSPS::ParseBits(SPL::BitstreamReader& bits) {
  return ParseHeader(bits, kSps) && ParseBody(bits);
}

bool THEVCHdrSPS::ParseBody(SPL::BitstreamReader& bits) {
  if (!ParseProfile(bits) || !ParsePictureFormat(bits) || !ParsePictureOrder(bits)) {
    return Rejected(bits);
  }
  ParseBlockSizes(bits);
  SkipCodingTools(bits);
  if (!SkipReferencePictures(bits, GetPicOrderCntLsbBits())) return Rejected(bits);
  bits.SkipBits(2);  // sps_temporal_mvp_enabled_flag, strong_intra_smoothing_enabled_flag
  return ParseUsability(bits) ? Parsed(bits) : Rejected(bits);
}

bool THEVCHdrSPS::ParseProfile(SPL::BitstreamReader& bits) {
  sps_video_parameter_set_id = bits.ReadBits(4);
  sps_max_sub_layers_minus1 = bits.ReadBits(3);
  sps_temporal_id_nesting_flag = bits.ReadFlag();
  if (!AreSubLayersValid(sps_max_sub_layers_minus1, sps_temporal_id_nesting_flag) ||
      !ParseProfileTierLevel(bits, sps_max_sub_layers_minus1, profile_tier_level)) {
    return false;
  }
  sps_seq_parameter_set_id = bits.ReadUE();
  return sps_seq_parameter_set_id <= kMaxId;
}

bool THEVCHdrSPS::ParsePictureFormat(SPL::BitstreamReader& bits) {
  chroma_format_idc = bits.ReadUE();
  if (chroma_format_idc > SPL::kChroma444) return false;
  separate_colour_plane_flag = chroma_format_idc == SPL::kChroma444 && bits.ReadFlag();
  pic_width_in_luma_samples = bits.ReadUE();
  pic_height_in_luma_samples = bits.ReadUE();
  if (pic_width_in_luma_samples == 0 || pic_height_in_luma_samples == 0) return false;
  conformance_window_flag = bits.ReadFlag();
  conf_win = conformance_window_flag ? SPL::ReadCropOffsets(bits) : SPL::CropOffsets();
  bit_depth_luma_minus8 = bits.ReadUE();
  bit_depth_chroma_minus8 = bits.ReadUE();
  return std::max(bit_depth_luma_minus8, bit_depth_chroma_minus8) <= kMaxBitDepthMinus8;
}

bool THEVCHdrSPS::ParsePictureOrder(SPL::BitstreamReader& bits) {
  log2_max_pic_order_cnt_lsb_minus4 = bits.ReadUE();
  if (log2_max_pic_order_cnt_lsb_minus4 > kMaxLog2PicOrderCntLsbMinus4) return false;
  sps_sub_layer_ordering_info_present_flag = bits.ReadFlag();
  const int count = sps_sub_layer_ordering_info_present_flag ? sps_max_sub_layers_minus1 + 1 : 1;
  SPL::SkipExpGolombCodes(bits, 3 * count);
  return true;
}

void THEVCHdrSPS::ParseBlockSizes(SPL::BitstreamReader& bits) {
  log2_min_luma_coding_block_size_minus3 = bits.ReadUE();
  log2_diff_max_min_luma_coding_block_size = bits.ReadUE();
  log2_min_luma_transform_block_size_minus2 = bits.ReadUE();
  log2_diff_max_min_luma_transform_block_size = bits.ReadUE();
  SPL::SkipExpGolombCodes(bits, 2);  // max_transform_hierarchy_depth_inter and _intra
}

bool THEVCHdrSPS::ParseUsability(SPL::BitstreamReader& bits) {
  vui_parameters_present_flag = bits.ReadFlag();
  if (vui_parameters_present_flag) return ParseVUI(bits, sps_max_sub_layers_minus1, vui);
  vui = {};
  return true;
}

uint64_t THEVCHdrSPS::GetPicSizeInCtbs() const {
  const uint64_t log2_size = uint64_t{log2_min_luma_coding_block_size_minus3} + 3 +
                             log2_diff_max_min_luma_coding_block_size;
  const uint64_t size = uint64_t{1} << std::min<uint64_t>(log2_size, 32);
  const auto count = [size](uint64_t samples) { return (samples + size - 1) / size; };
  return count(pic_width_in_luma_samples) * count(pic_height_in_luma_samples);
}

SPL::Rectangle THEVCHdrSPS::GetDisplayRectangle() const {
  return SPL::CropPicture(pic_width_in_luma_samples, pic_height_in_luma_samples, conf_win,
                          SPL::GetCropUnit(chroma_format_idc));
}

}  // namespace SPL_HEVC
