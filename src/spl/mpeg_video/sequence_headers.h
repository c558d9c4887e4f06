#pragma once

#include <cstdint>

#include "spl/base_header.h"
#include "spl/mpeg_video/start_codes.h"

namespace SPL_VES {

// The sequence header of MPEG-1 and MPEG-2 video (ISO/IEC 13818-2, 6.2.2.1).
class VESSeqHdr : public SPL::BaseHeaderSimple {
 public:
  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, kSequenceHeaderCode); }

  bool Parse(ByteView data);
  double GetFrameRate() const;

  // The MPEG-2 display aspect ratio, as height (the numerator) to width.
  uint32_t GetAspectNumerator() const;
  uint32_t GetAspectDenominator() const;

  uint16_t horizontal_size_value = 0;
  uint16_t vertical_size_value = 0;
  uint8_t aspect_ratio_information = 0;
  uint8_t frame_rate_code = 0;
  uint32_t bit_rate_value = 0;
  bool marker_bit = false;
  uint16_t vbv_buffer_size_value = 0;
  bool constrained_parameters_flag = false;
  bool load_intra_quantiser_matrix = false;
  bool load_non_intra_quantiser_matrix = false;

  uint16_t width = 0;
  uint16_t height = 0;
  double pixel_aspect = 0;  // As MPEG-1 reads the aspect code: height to width.
  uint64_t frame_duration_100ns = 0;
  uint32_t bit_rate = 0;  // Bits per second.

 private:
  bool DeriveFormat();
};

enum class Profile : uint8_t {
  kUnknown,
  kSimple,
  kMain,
  kSnrScalable,
  kSpatiallyScalable,
  kHigh,
  k422,
  kMultiView,
};

enum class Level : uint8_t { kUnknown, kLow, kMain, kHigh1440, kHigh, kMain422 };

// The extension that makes a sequence MPEG-2 (ISO/IEC 13818-2, 6.2.2.3).
class VESSeqExt : public SPL::BaseHeaderSimple {
 public:
  static bool IsStartCode(ByteView bytes) { return IsExtension(bytes, ExtensionId::kSequence); }

  bool Parse(ByteView data);

  uint8_t profile_and_level_indication = 0;
  bool progressive_sequence = false;
  uint8_t chroma_format = 0;
  uint8_t horizontal_size_extension = 0;
  uint8_t vertical_size_extension = 0;
  uint16_t bit_rate_extension = 0;
  bool marker_bit = false;
  uint8_t vbv_buffer_size_extension = 0;
  bool low_delay = false;
  uint8_t frame_rate_extension_n = 0;
  uint8_t frame_rate_extension_d = 0;

  Profile profile = Profile::kUnknown;
  Level level = Level::kUnknown;
  uint8_t known_chroma_format = 0;  // The last chroma_format that was not the reserved 0.
};

// The end of a sequence. It has no fields, and so keeps no outcome either.
class VESSeqEnd : public SPL::BaseHeaderSimple {
 public:
  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, kSequenceEndCode); }

  bool Parse(ByteView data) const { return IsStartCode(data); }
};

}  // namespace SPL_VES
