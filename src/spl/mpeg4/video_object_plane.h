#pragma once

#include <cstdint>

#include "spl/mpeg4/video_object_layer.h"

namespace SPL_MPEG4 {

enum class VopCodingType : uint8_t { kI, kP, kB, kS };

// The header of a video object plane, up to its interlacing flags (ISO/IEC 14496-2, 6.2.5).
class MPEG4HdrVidObjPlane : public SPL::BaseHeaderSimple {
 public:
  static constexpr uint8_t kAbsent = 0xFF;

  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, 0xB6); }

  // Always rejects: a plane cannot be read without its layer.
  bool Parse(ByteView /*data*/) { return Rejected(); }

  bool ParseWithLayer(ByteView data, const MPEG4HdrVidObjLayer& layer);
  bool ParseCodingType(ByteView data);

  VopCodingType vop_coding_type = VopCodingType::kI;
  uint32_t modulo_time_base = 0;  // The number of its 1 bits.
  uint32_t vop_time_increment = 0;
  bool vop_coded = false;

  uint16_t vop_id = 0;
  bool vop_id_for_prediction_indication = false;
  uint16_t vop_id_for_prediction = 0;
  uint8_t vop_rounding_type = kAbsent;
  bool vop_reduced_resolution = false;

  uint16_t vop_width = 0;
  uint16_t vop_height = 0;
  uint16_t vop_horizontal_mc_spatial_ref = 0;
  uint16_t vop_vertical_mc_spatial_ref = 0;
  bool background_composition = false;
  bool change_conv_ratio_disable = false;
  bool vop_constant_alpha = false;
  uint8_t vop_constant_alpha_value = 0;

  uint8_t intra_dc_vlc_thr = kAbsent;
  bool top_field_first = false;
  bool alternate_vertical_scan_flag = false;

 private:
  void ParseCodedPlane(SPL::BitstreamReader& bits, const MPEG4HdrVidObjLayer& layer);
  void ParseNewPred(SPL::BitstreamReader& bits, const MPEG4HdrVidObjLayer& layer);
  void ParseShape(SPL::BitstreamReader& bits, const MPEG4HdrVidObjLayer& layer);
};

}  // namespace SPL_MPEG4
