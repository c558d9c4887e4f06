/*
 * Holds the fields of an ADTS header as read, with the values derived from them; Parse fills both,
 * and Differs compares the sample rate and channel count of two headers.
 */
#pragma once

#include <cstdint>

#include "spl/base_header.h"

namespace SPL_AAC {

// The header of an ADTS frame (ISO/IEC 13818-7, 6.2).
class AACHdr : public SPL::BaseHeaderSimple {
 public:
  // The fixed and the variable part take 28 bits each; a checksum after them is not read.
  static constexpr size_t kSize = 7;

  static bool IsSync(ByteView bytes);
  static uint32_t GetSampleRate(uint32_t index);  // 0 for an index that ADTS does not have.

  bool Parse(ByteView data);
  bool Differs(const AACHdr& other) const;

  uint8_t id = 0;
  uint8_t layer = 0;
  bool protection_absent = false;
  uint8_t profile = 0;
  uint8_t sampling_frequency_index = 0;
  bool private_bit = false;
  uint8_t channel_configuration = 0;
  bool original_copy = false;
  bool home = false;

  bool copyright_identification_bit = false;
  bool copyright_identification_start = false;
  uint16_t aac_frame_length = 0;
  uint16_t adts_buffer_fullness = 0;
  // One less than the number of blocks.
  uint8_t number_of_raw_data_blocks_in_frame = 0;

  uint32_t sample_rate = 0;
  // 0 for channel_configuration 0, 8 for 7, otherwise the same number.
  uint32_t channel_count = 0;
  uint64_t frame_duration_100ns = 0;

 private:
  void ParseFixedHeader(SPL::BitstreamReader& bits);
  void ParseVariableHeader(SPL::BitstreamReader& bits);
};

}  // namespace SPL_AAC
