#pragma once

#include <cstdint>
#include <vector>

#include "spl/bitstream_reader.h"

namespace SPL_AAC {

// The channel layout of a stream without a channel configuration (ISO/IEC 14496-3, 4.4.1.1).
class AACProgramConfigElement {
 public:
  struct ChannelElement {
    bool is_cpe = false;
    uint8_t tag_select = 0;
  };

  struct ChannelGroup {
    std::vector<ChannelElement> elements;
    uint8_t channel_count = 0;
  };

  struct CouplingElement {
    bool is_ind_sw = false;
    uint8_t tag_select = 0;
  };

  // The comment is aligned to the enclosing configuration, which began with `bits_left_at_start`.
  // An overrun is left in `bits` for that configuration to report.
  void Parse(SPL::BitstreamReader& bits, int32_t bits_left_at_start);
  uint32_t CountChannels() const;

  uint8_t element_instance_tag = 0;
  uint8_t object_type = 0;
  uint8_t sampling_frequency_index = 0;
  bool mono_mixdown_present = false;
  uint8_t mono_mixdown_element_number = 0;
  bool stereo_mixdown_present = false;
  uint8_t stereo_mixdown_element_number = 0;
  bool matrix_mixdown_idx_present = false;
  uint8_t matrix_mixdown_idx = 0;
  bool pseudo_surround_enable = false;
  ChannelGroup front;
  ChannelGroup side;
  ChannelGroup back;
  std::vector<uint8_t> lfe_element_tag_select;
  std::vector<uint8_t> assoc_data_element_tag_select;
  std::vector<CouplingElement> cc_elements;
  uint8_t comment_field_bytes = 0;
  // Where the element begins in the enclosing configuration, and the bits of its fields in front
  // of the comment's alignment, so that it can be copied bit for bit.
  uint32_t first_bit = 0;
  uint32_t field_bits = 0;

 private:
  void ParseMixdown(SPL::BitstreamReader& bits);
  void ParseElements(SPL::BitstreamReader& bits);
};

}  // namespace SPL_AAC
