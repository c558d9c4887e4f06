#include "spl/aac/program_config_element.h"

namespace SPL_AAC {

void AACProgramConfigElement::Parse(SPL::BitstreamReader& bits, int32_t bits_left_at_start) {
  *this = {};
  element_instance_tag = bits.ReadBits(4);
  object_type = bits.ReadBits(2);
  sampling_frequency_index = bits.ReadBits(4);
  for (ChannelGroup* group : {&front, &side, &back}) group->elements.resize(bits.ReadBits(4));
  lfe_element_tag_select.resize(bits.ReadBits(2));
  assoc_data_element_tag_select.resize(bits.ReadBits(3));
  cc_elements.resize(bits.ReadBits(4));
  ParseMixdown(bits);
  ParseElements(bits);

  const auto bits_read = static_cast<uint32_t>(bits_left_at_start - bits.GetBitsLeft());
  bits.SkipBits((8 - bits_read % 8) % 8);
  comment_field_bytes = bits.ReadBits(8);
  comment_field_data.resize(comment_field_bytes);
  for (uint8_t& byte : comment_field_data) byte = bits.ReadBits(8);
}

void AACProgramConfigElement::Write(SPL::BitstreamWriter& bits, uint64_t start_bit) const {
  bits.PutBits(element_instance_tag, 4);
  bits.PutBits(object_type, 2);
  bits.PutBits(sampling_frequency_index, 4);
  for (const ChannelGroup* group : {&front, &side, &back}) bits.PutBits(group->elements.size(), 4);
  bits.PutBits(lfe_element_tag_select.size(), 2);
  bits.PutBits(assoc_data_element_tag_select.size(), 3);
  bits.PutBits(cc_elements.size(), 4);
  WriteMixdown(bits);
  WriteElements(bits);

  bits.PutBits(0, (8 - (bits.GetBitPosition() - start_bit) % 8) % 8);
  bits.PutBits(comment_field_data.size(), 8);
  for (const uint8_t byte : comment_field_data) bits.PutBits(byte, 8);
}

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

void AACProgramConfigElement::WriteMixdown(SPL::BitstreamWriter& bits) const {
  bits.PutBits(mono_mixdown_present, 1);
  if (mono_mixdown_present) bits.PutBits(mono_mixdown_element_number, 4);
  bits.PutBits(stereo_mixdown_present, 1);
  if (stereo_mixdown_present) bits.PutBits(stereo_mixdown_element_number, 4);
  bits.PutBits(matrix_mixdown_idx_present, 1);
  if (matrix_mixdown_idx_present) {
    bits.PutBits(matrix_mixdown_idx, 2);
    bits.PutBits(pseudo_surround_enable, 1);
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

void AACProgramConfigElement::WriteElements(SPL::BitstreamWriter& bits) const {
  for (const ChannelGroup* group : {&front, &side, &back}) {
    for (const ChannelElement& element : group->elements) {
      bits.PutBits(element.is_cpe, 1);
      bits.PutBits(element.tag_select, 4);
    }
  }
  for (const uint8_t tag : lfe_element_tag_select) bits.PutBits(tag, 4);
  for (const uint8_t tag : assoc_data_element_tag_select) bits.PutBits(tag, 4);
  for (const CouplingElement& element : cc_elements) {
    bits.PutBits(element.is_ind_sw, 1);
    bits.PutBits(element.tag_select, 4);
  }
}

}  // namespace SPL_AAC
