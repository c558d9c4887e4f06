#include "spl/mpeg4/video_object_plane.h"

#include <algorithm>

#include "spl/mpeg4/bit_fields.h"

namespace SPL_MPEG4 {

bool MPEG4HdrVidObjPlane::ParseWithLayer(ByteView data, const MPEG4HdrVidObjLayer& layer) {
  if (!layer.IsValid()) return Rejected();
  if (!ParseCodingType(data)) return false;
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  bits.SkipBits(2);  // vop_coding_type
  modulo_time_base = ReadOnes(bits);
  if (!bits.ReadFlag()) return Rejected();  // marker_bit
  vop_time_increment = bits.ReadBits(layer.time_increment_bits);
  if (!bits.ReadFlag()) return Rejected();  // marker_bit
  vop_coded = bits.ReadFlag();
  if (vop_coded && !bits.IsOverrun()) ParseCodedPlane(bits, layer);
  return Parsed(bits);
}

bool MPEG4HdrVidObjPlane::ParseCodingType(ByteView data) {
  if (data.size() <= SPL::kStartCodeSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  *this = {};
  vop_coding_type = static_cast<VopCodingType>(data[SPL::kStartCodeSize] >> 6);
  return Parsed();
}

void MPEG4HdrVidObjPlane::ParseCodedPlane(SPL::BitstreamReader& bits,
                                          const MPEG4HdrVidObjLayer& layer) {
  const bool has_texture = layer.video_object_layer_shape != Shape::kBinaryOnly;
  const bool is_p = vop_coding_type == VopCodingType::kP;
  const bool is_gmc =
      vop_coding_type == VopCodingType::kS && layer.sprite_enable == SpriteMode::kGmc;
  if (layer.newpred_enable) ParseNewPred(bits, layer);
  if (has_texture && (is_p || is_gmc)) vop_rounding_type = bits.ReadBit();
  if (layer.video_object_layer_shape != Shape::kRectangular) {
    ParseShape(bits, layer);
  } else if (layer.reduced_resolution_vop_enable &&
             (is_p || vop_coding_type == VopCodingType::kI)) {
    vop_reduced_resolution = bits.ReadFlag();
  }
  if (!has_texture) return;
  intra_dc_vlc_thr = bits.ReadBits(3);
  if (layer.interlaced) {
    top_field_first = bits.ReadFlag();
    alternate_vertical_scan_flag = bits.ReadFlag();
  }
}

void MPEG4HdrVidObjPlane::ParseNewPred(SPL::BitstreamReader& bits,
                                       const MPEG4HdrVidObjLayer& layer) {
  const uint32_t id_bits = std::min<uint32_t>(layer.time_increment_bits + 3, 15);
  vop_id = bits.ReadBits(id_bits);
  vop_id_for_prediction_indication = bits.ReadFlag();
  if (vop_id_for_prediction_indication) vop_id_for_prediction = bits.ReadBits(id_bits);
  bits.SkipBits(1);  // marker_bit
}

void MPEG4HdrVidObjPlane::ParseShape(SPL::BitstreamReader& bits, const MPEG4HdrVidObjLayer& layer) {
  if (layer.sprite_enable != SpriteMode::kStatic || vop_coding_type != VopCodingType::kI) {
    vop_width = ReadMarked(bits, 13);
    vop_height = ReadMarked(bits, 13);
    vop_horizontal_mc_spatial_ref = ReadMarked(bits, 13);
    vop_vertical_mc_spatial_ref = ReadMarked(bits, 13);
  }
  if (layer.video_object_layer_shape != Shape::kBinaryOnly && layer.scalability &&
      layer.enhancement_type) {
    background_composition = bits.ReadFlag();
  }
  change_conv_ratio_disable = bits.ReadFlag();
  vop_constant_alpha = bits.ReadFlag();
  if (vop_constant_alpha) vop_constant_alpha_value = bits.ReadBits(8);
}

}  // namespace SPL_MPEG4
