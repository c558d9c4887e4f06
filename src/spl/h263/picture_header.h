/*
 * Keeps the fields of an H.263 picture header as public members that Parse fills and the getters
 * interpret. A default can also stand for absence, so source_format and ufep must be consulted to
 * tell which group of fields was present.
 */
#pragma once

#include <cstdint>

#include "spl/base_header.h"

namespace SPL_H263 {

// The order from kI to kEp must stay that of the picture type codes, since parsing adds one to the
// code and casts.
enum class PictureType : uint8_t { kOther, kI, kP, kImprovedPb, kB, kEi, kEp };

// The picture layer of ITU-T H.263 (5.1), up to the custom picture clock.
class H263HdrPicture : public SPL::BaseHeaderSimple {
 public:
  // OPPTYPE (5.1.4.2).
  struct OptionalPlusType {
    uint8_t source_format = 0;
    bool custom_pcf = false;
    bool unrestricted_motion_vector = false;
    bool syntax_based_arithmetic_coding = false;
    bool advanced_prediction = false;
    bool advanced_intra_coding = false;
    bool deblocking_filter = false;
    bool slice_structured = false;
    bool reference_picture_selection = false;
    bool independent_segment_decoding = false;
    bool alternative_inter_vlc = false;
    bool modified_quantization = false;
  };

  // MPPTYPE (5.1.4.3).
  struct MandatoryPlusType {
    uint8_t picture_type_code = 0;
    bool reference_picture_resampling = false;
    bool reduced_resolution_update = false;
    bool rounding_type = false;
  };

  static bool IsStartCode(ByteView bytes);

  // Resets the whole object first, so no field survives from an earlier header even if this one
  // fails.
  bool Parse(ByteView data);

  // 0 if this header does not state the size.
  uint32_t GetWidth() const;
  uint32_t GetHeight() const;
  uint64_t GetFrameDuration() const;  // In 100 ns units.

  uint8_t temporal_reference = 0;
  bool split_screen_indicator = false;
  bool document_camera_indicator = false;
  bool full_picture_freeze_release = false;
  uint8_t source_format = 0;
  // This and the four flags below come from a baseline header only, and keep their defaults when
  // source_format is 7.
  uint8_t picture_coding_type = 0;
  bool unrestricted_motion_vector = false;
  bool syntax_based_arithmetic_coding = false;
  bool advanced_prediction = false;
  bool pb_frames = false;

  uint8_t ufep = 0;
  OptionalPlusType opptype;
  MandatoryPlusType mpptype;

  uint8_t pixel_aspect_ratio_code = 0;
  uint16_t picture_width_indication = 0;
  uint16_t picture_height_indication = 0;
  // The two parts of the ratio are read only if pixel_aspect_ratio_code is 15.
  uint8_t par_width = 0;
  uint8_t par_height = 0;
  uint8_t clock_conversion_code = 0;
  uint8_t clock_divisor = 0;

  // Set for both kinds of header, unlike picture_coding_type and mpptype.
  PictureType picture_type = PictureType::kOther;

 private:
  // A result of false stands for a value that rejects the header.
  bool ParseType(SPL::BitstreamReader& bits);
  void ParseBaselineType(SPL::BitstreamReader& bits);
  bool ParseOptionalPlusType(SPL::BitstreamReader& bits);
  bool ParseMandatoryPlusType(SPL::BitstreamReader& bits);
  bool ParseCustomFormat(SPL::BitstreamReader& bits);
};

}  // namespace SPL_H263
