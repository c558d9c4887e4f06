/*
 * Declares the fields of the MPEG-1 and MPEG-2 picture header and of its MPEG-2 extension, each
 * with a static test that recognises the unit from its first bytes. The picture header has a start
 * code of its own, while the extension shares one with other extensions and is told apart by the
 * identifier behind it. Before a parse the fields hold zero, false, or an unknown or reserved
 * value.
 */
#pragma once

#include <array>
#include <cstdint>

#include "spl/base_header.h"
#include "spl/mpeg_video/start_codes.h"

namespace SPL_VES {

enum class PictureType : uint8_t { kUnknown, kI, kP, kB, kD };
enum class PictureStructure : uint8_t { kReserved, kTopField, kBottomField, kFrame };

// The picture header of MPEG-1 and MPEG-2 video (ISO/IEC 13818-2, 6.2.3).
class VESPictureHdr : public SPL::BaseHeaderSimple {
 public:
  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, kPictureStartCode); }

  bool Parse(ByteView data);

  uint16_t temporal_reference = 0;
  uint8_t picture_coding_type = 0;
  uint16_t vbv_delay = 0;
  bool full_pel_forward_vector = false;
  uint8_t forward_f_code = 0;
  bool full_pel_backward_vector = false;
  uint8_t backward_f_code = 0;

  PictureType picture_type = PictureType::kUnknown;
};

// What MPEG-2 adds to a picture header (ISO/IEC 13818-2, 6.2.3.1).
class VESPictureCodingExt : public SPL::BaseHeaderSimple {
 public:
  // Needs five bytes, one more than the picture header's test. Behind the start code 00 00 01 B5,
  // a byte of 0x8F passes and 0x1F does not.
  static bool IsStartCode(ByteView bytes) {
    return IsExtension(bytes, ExtensionId::kPictureCoding);
  }

  bool Parse(ByteView data);

  std::array<std::array<uint8_t, 2>, 2> f_code = {};
  uint8_t intra_dc_precision = 0;
  PictureStructure picture_structure = PictureStructure::kReserved;
  bool top_field_first = false;
  bool frame_pred_frame_dct = false;
  bool concealment_motion_vectors = false;
  bool q_scale_type = false;
  bool intra_vlc_format = false;
  bool alternate_scan = false;
  bool repeat_first_field = false;
  bool chroma_420_type = false;
  bool progressive_frame = false;

  bool composite_display_flag = false;
  bool v_axis = false;
  uint8_t field_sequence = 0;
  bool sub_carrier = false;
  uint8_t burst_amplitude = 0;
  uint8_t sub_carrier_phase = 0;

 private:
  void ParseCompositeDisplay(SPL::BitstreamReader& bits);
};

}  // namespace SPL_VES
