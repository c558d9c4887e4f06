#include "spl/mpeg4/decoder_specific_info.h"

#include "spl/aac/sampling_frequency.h"

namespace SPL_MPEG4 {
namespace {

using AudioConfig = MPEG4DescriptorDecoderSpecificInfo::MPEG4ConfigAudioSpecific;
using AvcConfig = MPEG4DescriptorDecoderSpecificInfo::MPEG4ConfigAVCSpecific;

// streamType and objectTypeIndication (ISO/IEC 14496-1, 7.2.6.6.2).
constexpr uint8_t kVisualStream = 4;
constexpr uint8_t kAudioStream = 5;
constexpr uint8_t kAvcObject = 0x21;
constexpr uint8_t kMpeg4AudioObject = 0x40;

constexpr size_t kAvcProfileSize = 4;
constexpr size_t kAvcFixedSize = 6;
constexpr uint8_t kReservedAboveLengthSize = 0xFC;
constexpr uint8_t kReservedAboveSetCount = 0xE0;

AudioConfig ParseAudio(ByteView body) {
  AudioConfig config;
  config.bytes.assign(body.begin(), body.end());
  SPL::BitstreamReader bits(body);
  config.audio_object_type = bits.ReadBits(5);
  config.sampling_frequency_index = bits.ReadBits(4);
  config.sample_rate = SPL_AAC::ReadSamplingFrequency(bits, config.sampling_frequency_index);
  config.channel_configuration = bits.ReadBits(4);
  return bits.IsOverrun() ? AudioConfig{{config.bytes}} : config;
}

// Takes `count` sets off the front of `data`; false if it ends before they do.
bool TakeParameterSets(ByteView& data, size_t count, std::vector<Bytes>& sets) {
  while (sets.size() < count) {
    if (data.size() < 2) return false;
    const size_t length = LoadBigEndian<uint16_t>(data.data());
    if (length > data.size() - 2) return false;
    const ByteView set = data.subspan(2, length);
    sets.emplace_back(set.begin(), set.end());
    data = data.subspan(2 + length);
  }
  return true;
}

AvcConfig ParseAvc(ByteView body) {
  AvcConfig config;
  config.bytes.assign(body.begin(), body.end());
  if (body.size() < kAvcProfileSize) return config;
  config.configuration_version = body[0];
  config.avc_profile_indication = body[1];
  config.profile_compatibility = body[2];
  config.avc_level_indication = body[3];
  if (body.size() < kAvcFixedSize || body[4] < kReservedAboveLengthSize ||
      body[5] < kReservedAboveSetCount) {
    return config;
  }
  config.length_size_minus_one = body[4] & ~kReservedAboveLengthSize;
  const size_t sequence_sets = body[5] & ~kReservedAboveSetCount;
  ByteView rest = body.subspan(kAvcFixedSize);
  if (TakeParameterSets(rest, sequence_sets, config.sequence_parameter_sets) && !rest.empty()) {
    const size_t picture_sets = rest.front();
    rest = rest.subspan(1);
    TakeParameterSets(rest, picture_sets, config.picture_parameter_sets);
  }
  return config;
}

void WriteFields(SPL::BitstreamWriter& writer, const AudioConfig& config) {
  writer.PutBits(config.audio_object_type, 5);
  writer.PutBits(config.sampling_frequency_index, 4);
  if (config.sampling_frequency_index == SPL_AAC::kExplicitFrequencyIndex) {
    writer.PutBits(config.sample_rate, 24);
  }
  writer.PutBits(config.channel_configuration, 4);
  writer.PutBits(0, 3);  // A GASpecificConfig without options.
}

void WriteParameterSets(SPL::BitstreamWriter& writer, const std::vector<Bytes>& sets) {
  for (const Bytes& set : sets) {
    writer.PutU16(set.size());
    writer.PutBytes(set);
  }
}

void WriteFields(SPL::BitstreamWriter& writer, const AvcConfig& config) {
  writer.PutByte(config.configuration_version);
  writer.PutByte(config.avc_profile_indication);
  writer.PutByte(config.profile_compatibility);
  writer.PutByte(config.avc_level_indication);
  writer.PutByte(kReservedAboveLengthSize | config.length_size_minus_one);
  writer.PutByte(kReservedAboveSetCount | config.sequence_parameter_sets.size());
  WriteParameterSets(writer, config.sequence_parameter_sets);
  writer.PutByte(config.picture_parameter_sets.size());
  WriteParameterSets(writer, config.picture_parameter_sets);
}

template <class Config>
void WriteConfig(SPL::BitstreamWriter& writer, const Config& config) {
  if (config.bytes.empty()) {
    WriteFields(writer, config);
  } else {
    writer.PutBytes(config.bytes);
  }
}

}  // namespace

std::optional<size_t> MPEG4DescriptorDecoderSpecificInfo::Parse(ByteView data,
                                                                uint8_t object_type_indication,
                                                                uint8_t stream_type) {
  if (!HasTag(data, Tag::kDecoderSpecificInfo, kHeaderSize + 1)) return std::nullopt;
  *this = {};
  const ByteView body = GetBody(data);
  if (stream_type == kAudioStream && object_type_indication == kMpeg4AudioObject) {
    audio = ParseAudio(body);
  } else if (stream_type == kVisualStream && object_type_indication == kAvcObject) {
    avc = ParseAvc(body);
  } else {
    raw = BaseConfig{Bytes(body.begin(), body.end())};
  }
  SetValid();
  return GetStatedSize(data);
}

bool MPEG4DescriptorDecoderSpecificInfo::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kDecoderSpecificInfo, [&] {
    if (audio) WriteConfig(writer, *audio);
    if (avc) WriteConfig(writer, *avc);
    if (raw) writer.PutBytes(raw->bytes);
  });
}

}  // namespace SPL_MPEG4
