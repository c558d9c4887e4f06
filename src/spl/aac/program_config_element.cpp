/*
 * Parses the channel layout that a configuration carries when its channel configuration is 0.
 * Parse reads the element counts and sizes the vectors by them; ParseElements then reads one entry
 * for each place, so it must come after the counts. Positions are measured from the start of the
 * enclosing configuration.
 */
#include "spl/aac/program_config_element.h"

namespace SPL_AAC {

void AACProgramConfigElement::Parse(SPL::BitstreamReader& bits, int32_t bits_left_at_start) {
  *this = {};
  first_bit = static_cast<uint32_t>(bits_left_at_start - bits.GetBitsLeft());
  element_instance_tag = bits.ReadBits(4);
  object_type = bits.ReadBits(2);
  sampling_frequency_index = bits.ReadBits(4);
  for (ChannelGroup* group : {&front, &side, &back}) group->elements.resize(bits.ReadBits(4));
  lfe_element_tag_select.resize(bits.ReadBits(2));
  assoc_data_element_tag_select.resize(bits.ReadBits(3));
  cc_elements.resize(bits.ReadBits(4));
  ParseMixdown(bits);
  ParseElements(bits);

  // With 16 bits in front of the element and 53 bits of fields, 69 have been read, and 3 bits of
  // padding lead up to 72.
  const auto bits_read = static_cast<uint32_t>(bits_left_at_start - bits.GetBitsLeft());
  field_bits = bits_read - first_bit;
  bits.SkipBits(CountPaddingBits(bits_read));
  comment_field_bytes = bits.ReadBits(8);
  bits.SkipBits(8 * comment_field_bytes);
}

// One single element and one pair in front, a pair at the back and one LFE give 3 + 0 + 2 + 1 = 6.
// Coupling and data elements add no channels.
uint32_t AACProgramConfigElement::CountChannels() const {
  return front.channel_count + side.channel_count + back.channel_count +
         lfe_element_tag_select.size();
}

void AACProgramConfigElement::ParseMixdown(SPL::BitstreamReader& bits) {
  mono_mixdown_present = bits.ReadFlag();
  if (mono_mixdown_present) mono_mixdown_element_number = bits.ReadBits(4);
  stereo_mixdown_present = bits.ReadFlag();
  if (stereo_mixdown_present) stereo_mixdown_element_number = bits.ReadBits(4);
  matrix_mixdown_idx_present = bits.ReadFlag();
  if (matrix_mixdown_idx_present) {
    matrix_mixdown_idx = bits.ReadBits(2);
    pseudo_surround_enable = bits.ReadFlag();
  }
}

void AACProgramConfigElement::ParseElements(SPL::BitstreamReader& bits) {
  for (ChannelGroup* group : {&front, &side, &back}) {
    for (ChannelElement& element : group->elements) {
      element.is_cpe = bits.ReadFlag();
      element.tag_select = bits.ReadBits(4);
      group->channel_count += element.is_cpe ? 2 : 1;
    }
  }
  for (uint8_t& tag : lfe_element_tag_select) tag = bits.ReadBits(4);
  for (uint8_t& tag : assoc_data_element_tag_select) tag = bits.ReadBits(4);
  for (CouplingElement& element : cc_elements) {
    element.is_ind_sw = bits.ReadFlag();
    element.tag_select = bits.ReadBits(4);
  }
}

}  // namespace SPL_AAC
