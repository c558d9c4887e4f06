#pragma once

#include <cstdint>
#include <optional>

#include "spl/mpeg4/descriptor.h"

namespace SPL_MPEG4 {

// The layout of a stream's sync layer packet headers (ISO/IEC 14496-1, 7.3.2.3).
class MPEG4DescriptorSLConfig : public Descriptor {
 public:
  // Values of predefined.
  static constexpr uint8_t kCustom = 0;
  static constexpr uint8_t kNullHeader = 1;
  static constexpr uint8_t kMp4File = 2;

  void Reset() { *this = {}; }
  std::optional<size_t> Parse(ByteView data);
  bool Write(SPL::BitstreamWriter& writer) const;

  uint8_t predefined = kCustom;
  bool use_access_unit_start_flag = false;
  bool use_access_unit_end_flag = false;
  bool use_random_access_point_flag = false;
  bool has_random_access_units_only_flag = false;
  bool use_padding_flag = false;
  bool use_time_stamps_flag = false;
  bool use_idle_flag = false;
  bool duration_flag = false;
  uint32_t time_stamp_resolution = 0;
  uint32_t ocr_resolution = 0;
  uint8_t time_stamp_length = 0;
  uint8_t ocr_length = 0;
  uint8_t au_length = 0;
  uint8_t instant_bitrate_length = 0;
  uint8_t degradation_priority_length = 0;
  uint8_t au_seq_num_length = 0;
  uint8_t packet_seq_num_length = 0;

  uint32_t time_scale = 0;
  uint16_t access_unit_duration = 0;
  uint16_t composition_unit_duration = 0;

  uint64_t start_decoding_time_stamp = 0;
  uint64_t start_composition_time_stamp = 0;
};

}  // namespace SPL_MPEG4
