/*
 * Parses the LATM stream configuration, which lists a stream for each layer of each program with
 * its audio configuration and frame length type. ParseBits reads the common fields, then calls
 * ParseStream in bitstream order. A stream can take over the configuration of the one before it,
 * so that order matters. The checksum is skipped without being compared.
 */
#include "spl/aac/stream_mux_config.h"

namespace SPL_AAC {
namespace {

uint32_t LatmGetValue(SPL::BitstreamReader& bits) {
  // The two bits hold the number of bytes less one: 1 means that 16 bits of value follow.
  const uint32_t bytes_for_value = bits.ReadBits(2);
  return bits.ReadBits(8 * (bytes_for_value + 1));
}

}  // namespace

bool AACLATMStreamMuxConfig::Parse(ByteView data) {
  SPL::BitstreamReader bits(data);
  return ParseBits(bits);
}

bool AACLATMStreamMuxConfig::ParseBits(SPL::BitstreamReader& bits) {
  *this = {};
  audio_mux_version = bits.ReadBit();
  if (audio_mux_version == 1) {
    audio_mux_version_a = bits.ReadBit();
    if (audio_mux_version_a == 1) return Rejected(bits);
    LatmGetValue(bits);  // taraBufferFullness
  }
  all_streams_same_time_framing = bits.ReadFlag();
  num_sub_frames = bits.ReadBits(6);
  num_program = bits.ReadBits(4);
  // Programs and layers are counted less one, so both loops include their upper bound and at least
  // one stream is parsed.
  for (uint32_t program = 0; program <= num_program; ++program) {
    const uint32_t num_layer = bits.ReadBits(3);
    for (uint32_t layer = 0; layer <= num_layer; ++layer) {
      if (!ParseStream(bits, program, layer)) return Rejected(bits);
    }
  }
  if (bits.ReadFlag()) SkipOtherDataLength(bits);  // otherDataPresent
  if (bits.ReadFlag()) bits.SkipBits(8);           // crcCheckPresent, crcCheckSum
  return Parsed(bits);
}

bool AACLATMStreamMuxConfig::ParseStream(SPL::BitstreamReader& bits, uint8_t program,
                                         uint8_t layer) {
  Stream stream = {.program = program, .layer = layer};
  // The first stream has no such flag in the data, so none may be read for it.
  const bool use_same_config = !streams.empty() && bits.ReadFlag();
  if (use_same_config) {
    stream.config = streams.back().config;
  } else if (!ParseAudioSpecificConfig(bits, stream.config)) {
    return false;
  }
  if (!ParseFrameLength(bits, stream)) return false;
  // Appended last, since ParseFrameLength takes streams.back() for the stream before this one.
  streams.push_back(stream);
  return true;
}

bool AACLATMStreamMuxConfig::ParseAudioSpecificConfig(SPL::BitstreamReader& bits,
                                                      AACAudioSpecificConfig& config) const {
  // Version 0 states no length, and so cannot have a sync extension.
  if (audio_mux_version == 0) return config.ParseBits(bits, 0);

  const int64_t asc_len = LatmGetValue(bits);
  // With 200 bits left and asc_len 40, the configuration must end where 160 are left. If it stops
  // at 165, 5 fill bits are skipped; if it goes past 160, it is rejected.
  const int64_t bits_left_at_end = bits.GetBitsLeft() - asc_len;
  if (!config.ParseBits(bits, asc_len) || bits.GetBitsLeft() < bits_left_at_end) return false;
  bits.SkipBits(bits.GetBitsLeft() - bits_left_at_end);  // fillBits
  return true;
}

bool AACLATMStreamMuxConfig::ParseFrameLength(SPL::BitstreamReader& bits, Stream& stream) const {
  stream.frame_length_type = static_cast<FrameLengthType>(bits.ReadBits(3));
  switch (stream.frame_length_type) {
    case FrameLengthType::kVariable:
      bits.SkipBits(8);  // latmBufferFullness
      if (HasCoreFrameOffset(stream)) bits.SkipBits(6);
      break;
    case FrameLengthType::kFixed:
      stream.frame_length = bits.ReadBits(9);
      break;
    case FrameLengthType::kReserved:
      return false;
    case FrameLengthType::kCelpOneOfTwo:
    case FrameLengthType::kCelpFixed:
    case FrameLengthType::kErCelpOneOfFour:
      bits.SkipBits(6);  // CELPframeLengthTableIndex
      break;
    case FrameLengthType::kHvxcFixed:
    case FrameLengthType::kHvxcOneOfFour:
      bits.SkipBits(1);  // HVXCframeLengthTableIndex
      break;
  }
  return true;
}

bool AACLATMStreamMuxConfig::HasCoreFrameOffset(const Stream& stream) const {
  // Layer 0 returns here, so below this the vector is not empty and its back is the previous
  // layer.
  if (all_streams_same_time_framing || stream.layer == 0) return false;
  const uint8_t type = stream.config.audio_object_type;
  const uint8_t core = streams.back().config.audio_object_type;
  return (type == kAacScalable || type == kErAacScalable) && (core == kCelp || core == kErCelp);
}

void AACLATMStreamMuxConfig::SkipOtherDataLength(SPL::BitstreamReader& bits) const {
  if (audio_mux_version == 1) {
    LatmGetValue(bits);
    return;
  }
  // Each group is a flag and 8 bits, and a set flag announces another group. The overrun test ends
  // the loop on truncated data.
  for (bool escape = true; escape && !bits.IsOverrun();) {
    escape = bits.ReadFlag();
    bits.SkipBits(8);  // otherDataLenTmp
  }
}

}  // namespace SPL_AAC
