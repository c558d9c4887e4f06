#include "demux/audio_headers.h"

#include <algorithm>
#include <string_view>

#include "spl/aac/sampling_frequency.h"
#include "spl/bitstream_reader.h"
#include "spl/bitstream_writer.h"

namespace {

constexpr uint32_t kSpectralBandReplication = 5;
constexpr uint32_t kParametricStereo = 29;
constexpr uint32_t kEscapeObjectType = 31;
constexpr size_t kAdtsFrequencyCount = 12;

constexpr uint8_t kFrameLengthBits = 13;
constexpr uint8_t kBitsBehindFrameLength = 13;

uint32_t ReadObjectType(SPL::BitstreamReader& bits) {
  const uint32_t type = bits.ReadBits(5);
  return type == kEscapeObjectType ? 32 + bits.ReadBits(6) : type;
}

std::optional<uint32_t> FindFrequencyIndex(double rate) {
  for (uint32_t index = 0; index < kAdtsFrequencyCount; ++index) {
    if (rate == SPL_AAC::SamplingFrequency(index)) return index;
  }
  return std::nullopt;
}

// A frequency that is spelled out gets its index if it has one, as ADTS cannot spell it out.
uint32_t ReadFrequencyIndex(SPL::BitstreamReader& bits) {
  const uint32_t index = bits.ReadBits(4);
  return FindFrequencyIndex(SPL_AAC::ReadSamplingFrequency(bits, index)).value_or(index);
}

}  // namespace

AdtsHeader::AdtsHeader(uint32_t object_type, uint32_t frequency_index,
                       uint32_t channel_configuration) {
  std::array<uint8_t, sizeof fixed_bits_> bytes{};
  SPL::BitstreamWriter bits({bytes.end() - kSize, bytes.end()});
  bits.PutBits(0xFFF, 12);  // syncword
  bits.PutBits(0, 3);       // ID, layer
  bits.PutBits(1, 1);       // protection_absent
  bits.PutBits(object_type - 1, 2);
  bits.PutBits(frequency_index, 4);
  bits.PutBits(0, 1);  // private_bit
  bits.PutBits(channel_configuration, 3);
  bits.PutBits(0, 4);  // original_copy, home, copyright identification
  bits.SkipBits(kFrameLengthBits);
  bits.PutBits(0x7FF, 11);  // adts_buffer_fullness: a variable rate
  bits.PutBits(0, 2);       // number_of_raw_data_blocks_in_frame
  fixed_bits_ = LoadBigEndian<uint64_t>(bytes.data());
}

AdtsHeader AdtsHeader::FromConfig(ByteView audio_specific_config) {
  if (audio_specific_config.empty()) return {};
  SPL::BitstreamReader bits(audio_specific_config);
  uint32_t object_type = ReadObjectType(bits);
  const uint32_t frequency_index = ReadFrequencyIndex(bits);
  const uint32_t channel_configuration = bits.ReadBits(4);
  // ADTS describes only the core of HE-AAC; decoders find the extension in the frames.
  if (object_type == kSpectralBandReplication || object_type == kParametricStereo) {
    ReadFrequencyIndex(bits);
    object_type = ReadObjectType(bits);
  }
  return {object_type, frequency_index, channel_configuration};
}

std::optional<AdtsHeader> AdtsHeader::ForStream(const StreamInfoRecord& stream,
                                                uint32_t description) {
  const ByteView config = stream.configuration_records.Get(description);
  if (!config.empty()) return FromConfig(config);
  const std::optional<uint32_t> frequency_index = FindFrequencyIndex(stream.sampling_rate);
  if (!frequency_index) return std::nullopt;
  return AdtsHeader(kLowComplexity, *frequency_index, stream.channel_count);
}

ByteView AdtsHeader::ForFrame(uint32_t size) {
  const uint64_t frame_length = (uint64_t{size} + kSize) % (1 << kFrameLengthBits);
  StoreBigEndian(bytes_, fixed_bits_ | frame_length << kBitsBehindFrameLength);
  return bytes_;
}

ByteView GetAmrHeader(double sampling_rate) {
  const std::string_view text = sampling_rate == 16000 ? "#!AMR-WB\n" : "#!AMR\n";
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
