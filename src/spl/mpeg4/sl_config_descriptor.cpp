#include "spl/mpeg4/sl_config_descriptor.h"

namespace SPL_MPEG4 {
namespace {

// Calls `field` with each field between predefined and the time stamps, and with its bit count.
template <class Config, class Field>
void VisitLayout(Config& config, Field field) {
  if (config.predefined == MPEG4DescriptorSLConfig::kCustom) {
    field(config.use_access_unit_start_flag, 1);
    field(config.use_access_unit_end_flag, 1);
    field(config.use_random_access_point_flag, 1);
    field(config.has_random_access_units_only_flag, 1);
    field(config.use_padding_flag, 1);
    field(config.use_time_stamps_flag, 1);
    field(config.use_idle_flag, 1);
    field(config.duration_flag, 1);
    field(config.time_stamp_resolution, 32);
    field(config.ocr_resolution, 32);
    field(config.time_stamp_length, 8);
    field(config.ocr_length, 8);
    field(config.au_length, 8);
    field(config.instant_bitrate_length, 8);
    field(config.degradation_priority_length, 4);
    field(config.au_seq_num_length, 5);
    field(config.packet_seq_num_length, 5);
    uint8_t reserved = 0;
    field(reserved, 2);
  }
  if (config.duration_flag) {
    field(config.time_scale, 32);
    field(config.access_unit_duration, 16);
    field(config.composition_unit_duration, 16);
  }
}

// Of a time stamp longer than 64 bits, the low ones are kept.
uint64_t ReadTimeStamp(SPL::BitstreamReader& bits, uint32_t length) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < length; ++i) value = value << 1 | bits.ReadBit();
  return value;
}

}  // namespace

std::optional<size_t> MPEG4DescriptorSLConfig::Parse(ByteView data) {
  if (!HasTag(data, Tag::kSlConfig, kHeaderSize + 1)) return std::nullopt;
  Reset();
  SPL::BitstreamReader bits(GetBody(data));
  predefined = bits.ReadBits(8);
  use_time_stamps_flag = predefined == kMp4File;
  if (predefined == kNullHeader) {
    time_stamp_resolution = 1000;
    time_stamp_length = 32;
  }
  VisitLayout(*this, [&](auto& value, uint32_t count) { value = bits.ReadBits(count); });
  SetValid(!bits.IsOverrun());

  // A predefined configuration commonly ends without its time stamps.
  if (!use_time_stamps_flag && bits.GetBitsLeft() >= 2 * time_stamp_length) {
    start_decoding_time_stamp = ReadTimeStamp(bits, time_stamp_length);
    start_composition_time_stamp = ReadTimeStamp(bits, time_stamp_length);
  }
  return GetStatedSize(data);
}

bool MPEG4DescriptorSLConfig::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kSlConfig, [&] {
    writer.PutByte(predefined);
    VisitLayout(*this, [&](uint32_t value, uint8_t count) { writer.PutBits(value, count); });
    if (use_time_stamps_flag) return;
    writer.PutBits(start_decoding_time_stamp, time_stamp_length);
    writer.PutBits(start_composition_time_stamp, time_stamp_length);
    writer.PutBits(0, CountPaddingBits(2 * time_stamp_length));
  });
}

}  // namespace SPL_MPEG4
