#include "spl/mpeg4/video_object_layer.h"

#include <algorithm>
#include <array>
#include <bit>

#include "spl/mpeg4/bit_fields.h"

namespace SPL_MPEG4 {
namespace {

constexpr uint8_t kFineGranularityScalable = 18;  // The last video_object_type_indication.

// The bits of fgs_layer_type.
constexpr uint8_t kFgsLayer = 1;
constexpr uint8_t kFgstLayer = 2;

// aux_comp_count by video_object_layer_shape_extension.
constexpr std::array<uint8_t, 13> kAuxComponentCounts = {1, 1, 2, 2, 3, 1, 2, 1, 1, 2, 3, 2, 3};

MPEG4HdrVidObjLayer::VbvParameters ReadVbvParameters(SPL::BitstreamReader& bits) {
  MPEG4HdrVidObjLayer::VbvParameters vbv;
  vbv.first_half_bit_rate = ReadMarked(bits, 15);
  vbv.latter_half_bit_rate = ReadMarked(bits, 15);
  vbv.first_half_vbv_buffer_size = ReadMarked(bits, 15);
  vbv.latter_half_vbv_buffer_size = bits.ReadBits(3);
  vbv.first_half_vbv_occupancy = ReadMarked(bits, 11);
  vbv.latter_half_vbv_occupancy = ReadMarked(bits, 15);
  return vbv;
}

MPEG4HdrVidObjLayer::SamplingFactors ReadSamplingFactors(SPL::BitstreamReader& bits) {
  MPEG4HdrVidObjLayer::SamplingFactors factors;
  factors.hor_n = bits.ReadBits(5);
  factors.hor_m = bits.ReadBits(5);
  factors.vert_n = bits.ReadBits(5);
  factors.vert_m = bits.ReadBits(5);
  return factors;
}

// Returns the flag that says whether there is a matrix.
bool SkipQuantMatrix(SPL::BitstreamReader& bits) {
  if (!bits.ReadFlag()) return false;
  for (int i = 0; i < 64; ++i) {
    if (bits.ReadBits(8) == 0) break;
  }
  return true;
}

MPEG4HdrVidObjLayer::FgsWeighting ReadFgsWeighting(SPL::BitstreamReader& bits) {
  MPEG4HdrVidObjLayer::FgsWeighting weighting;
  weighting.frequency_weighting_enable = bits.ReadFlag();
  weighting.load_matrix = weighting.frequency_weighting_enable && bits.ReadFlag();
  if (weighting.load_matrix) {
    for (int run = 0; run < 3; ++run) ReadOnes(bits);
  }
  return weighting;
}

}  // namespace

void MPEG4HdrVidObjLayer::Reset() {
  video_object_layer_width = kDefaultWidth;
  video_object_layer_height = kDefaultHeight;
}

bool MPEG4HdrVidObjLayer::Parse(ByteView data, uint8_t visual_object_verid) {
  Reset();
  if (data.size() <= SPL::kStartCodeSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();

  // The options of an earlier layer must not decide how the planes of this one are read.
  *this = {};
  video_object_layer_verid = visual_object_verid;
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  random_accessible_vol = bits.ReadFlag();
  video_object_type_indication = bits.ReadBits(8);
  if (video_object_type_indication > kFineGranularityScalable) return Rejected(bits);
  const bool is_fgs = video_object_type_indication == kFineGranularityScalable;
  const bool accepted = is_fgs ? ParseFgsLayer(bits) : ParseOrdinaryLayer(bits);
  return accepted ? Parsed(bits) : Rejected(bits);
}

bool MPEG4HdrVidObjLayer::ParseOrdinaryLayer(SPL::BitstreamReader& bits) {
  is_object_layer_identifier = bits.ReadFlag();
  if (is_object_layer_identifier) {
    video_object_layer_verid = bits.ReadBits(4);
    video_object_layer_priority = bits.ReadBits(3);
  }
  ParseAspectRatio(bits);
  ParseControlParameters(bits);
  vbv_parameters = vol_control_parameters && bits.ReadFlag();
  if (vbv_parameters) vbv = ReadVbvParameters(bits);
  video_object_layer_shape = static_cast<Shape>(bits.ReadBits(2));
  if (video_object_layer_shape == Shape::kGrayscale && !IsVersion1()) {
    video_object_layer_shape_extension = bits.ReadBits(4);
  }
  if (!ParseTiming(bits)) return false;
  if (video_object_layer_shape == Shape::kRectangular && !ParseSize(bits)) return false;
  if (video_object_layer_shape == Shape::kBinaryOnly) {
    ParseBinaryOnlyCoding(bits);
  } else {
    ParseTextureCoding(bits);
  }
  return true;
}

bool MPEG4HdrVidObjLayer::ParseFgsLayer(SPL::BitstreamReader& bits) {
  fgs.layer_type = bits.ReadBits(2);
  video_object_layer_priority = bits.ReadBits(3);
  ParseAspectRatio(bits);
  ParseControlParameters(bits);
  if (!ParseTiming(bits) || vop_time_increment_resolution == 0 || !ParseSize(bits)) return false;
  interlaced = bits.ReadFlag();
  if (fgs.layer_type & kFgstLayer) fgs.fgst_ref_layer_id = bits.ReadBits(4);
  if (fgs.layer_type & kFgsLayer) fgs.fgs_weighting = ReadFgsWeighting(bits);
  if (fgs.layer_type & kFgstLayer) fgs.fgst_weighting = ReadFgsWeighting(bits);
  quarter_sample = bits.ReadFlag();
  fgs.resync_marker_disable = bits.ReadFlag();
  return true;
}

void MPEG4HdrVidObjLayer::ParseAspectRatio(SPL::BitstreamReader& bits) {
  aspect_ratio_info = bits.ReadBits(4);
  if (aspect_ratio_info != kExtendedPar) return;
  par_width = bits.ReadBits(8);
  par_height = bits.ReadBits(8);
}

void MPEG4HdrVidObjLayer::ParseControlParameters(SPL::BitstreamReader& bits) {
  vol_control_parameters = bits.ReadFlag();
  if (!vol_control_parameters) return;
  chroma_format = bits.ReadBits(2);
  low_delay = bits.ReadFlag();
}

bool MPEG4HdrVidObjLayer::ParseTiming(SPL::BitstreamReader& bits) {
  if (!bits.ReadFlag()) return false;  // marker_bit
  vop_time_increment_resolution = bits.ReadBits(16);
  if (!bits.ReadFlag()) return false;  // marker_bit
  const uint32_t largest_increment = uint32_t{vop_time_increment_resolution} - 1;
  time_increment_bits = std::max<uint32_t>(std::bit_width(largest_increment), 1);
  fixed_vop_rate = bits.ReadFlag();
  if (fixed_vop_rate) fixed_vop_time_increment = bits.ReadBits(time_increment_bits);
  return true;
}

bool MPEG4HdrVidObjLayer::ParseSize(SPL::BitstreamReader& bits) {
  if (!bits.ReadFlag()) return false;  // marker_bit
  video_object_layer_width = bits.ReadBits(13);
  if (!bits.ReadFlag()) return false;  // marker_bit
  video_object_layer_height = bits.ReadBits(13);
  return bits.ReadFlag();  // marker_bit
}

void MPEG4HdrVidObjLayer::ParseTextureCoding(SPL::BitstreamReader& bits) {
  interlaced = bits.ReadFlag();
  obmc_disable = bits.ReadFlag();
  ParseSprite(bits);
  if (!IsVersion1() && video_object_layer_shape != Shape::kRectangular) {
    sadct_disable = bits.ReadFlag();
  }
  ParseQuantisation(bits);
  if (!IsVersion1()) quarter_sample = bits.ReadFlag();
  complexity_estimation_disable = bits.ReadFlag();
  if (!complexity_estimation_disable) complexity_estimation.Parse(bits);
  ParseErrorResilience(bits);
  if (!IsVersion1()) reduced_resolution_vop_enable = bits.ReadFlag();
  scalability = bits.ReadFlag();
  if (scalability) ParseScalability(bits);
}

void MPEG4HdrVidObjLayer::ParseSprite(SPL::BitstreamReader& bits) {
  sprite_enable = static_cast<SpriteMode>(bits.ReadBits(IsVersion1() ? 1 : 2));
  const bool is_static = sprite_enable == SpriteMode::kStatic;
  if (!is_static && sprite_enable != SpriteMode::kGmc) return;
  if (is_static) {
    sprite.width = ReadMarked(bits, 13);
    sprite.height = ReadMarked(bits, 13);
    sprite.left_coordinate = ReadMarked(bits, 13);
    sprite.top_coordinate = ReadMarked(bits, 13);
  }
  sprite.no_of_warping_points = bits.ReadBits(6);
  sprite.warping_accuracy = bits.ReadBits(2);
  sprite.brightness_change = bits.ReadFlag();
  if (is_static) sprite.low_latency_enable = bits.ReadFlag();
}

void MPEG4HdrVidObjLayer::ParseQuantisation(SPL::BitstreamReader& bits) {
  const bool is_grayscale = video_object_layer_shape == Shape::kGrayscale;
  not_8_bit = bits.ReadFlag();
  if (not_8_bit) {
    quant_precision = bits.ReadBits(4);
    bits_per_pixel = bits.ReadBits(4);
  }
  if (is_grayscale) {
    no_gray_quant_update = bits.ReadFlag();
    composition_method = bits.ReadFlag();
    linear_composition = bits.ReadFlag();
  }
  quant_type = bits.ReadFlag();
  if (!quant_type) return;
  load_intra_quant_mat = SkipQuantMatrix(bits);
  load_nonintra_quant_mat = SkipQuantMatrix(bits);
  if (!is_grayscale || video_object_layer_shape_extension >= kAuxComponentCounts.size()) return;
  const int aux_matrices = 2 * kAuxComponentCounts[video_object_layer_shape_extension];
  for (int i = 0; i < aux_matrices; ++i) SkipQuantMatrix(bits);
}

void MPEG4HdrVidObjLayer::ParseErrorResilience(SPL::BitstreamReader& bits) {
  resync_marker_disable = bits.ReadFlag();
  data_partitioned = bits.ReadFlag();
  if (data_partitioned) reversible_vlc = bits.ReadFlag();
  newpred_enable = !IsVersion1() && bits.ReadFlag();
  if (!newpred_enable) return;
  requested_upstream_message_type = bits.ReadBits(2);
  newpred_segment_type = bits.ReadFlag();
}

void MPEG4HdrVidObjLayer::ParseScalability(SPL::BitstreamReader& bits) {
  hierarchy_type = bits.ReadFlag();
  ref_layer_id = bits.ReadBits(4);
  ref_layer_sampling_direc = bits.ReadFlag();
  sampling_factors = ReadSamplingFactors(bits);
  enhancement_type = bits.ReadFlag();
  if (video_object_layer_shape != Shape::kBinary || hierarchy_type) return;
  use_ref_shape = bits.ReadFlag();
  use_ref_texture = bits.ReadFlag();
  shape_sampling_factors = ReadSamplingFactors(bits);
}

void MPEG4HdrVidObjLayer::ParseBinaryOnlyCoding(SPL::BitstreamReader& bits) {
  scalability = !IsVersion1() && bits.ReadFlag();
  if (scalability) {
    ref_layer_id = bits.ReadBits(4);
    shape_sampling_factors = ReadSamplingFactors(bits);
  }
  resync_marker_disable = bits.ReadFlag();
}

}  // namespace SPL_MPEG4
