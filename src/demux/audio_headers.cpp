#include "demux/audio_headers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "spl/aac/audio_specific_config.h"
#include "spl/aac/sampling_frequency.h"
#include "spl/bitstream_reader.h"
#include "spl/bitstream_writer.h"

namespace {

constexpr uint32_t kMaxChannelConfiguration = 7;
constexpr uint8_t kFrameLengthBits = 13;
constexpr uint8_t kBitsBehindFrameLength = 13;

// id_syn_ele of a program config element in a raw data block (ISO/IEC 14496-3, 4.4.2.1).
constexpr uint32_t kIdPce = 5;
constexpr uint32_t kIdSynEleBits = 3;
// With fifteen channel elements in each group, all the other elements that it can list and 255
// bytes of comment, the element takes 305 bytes.
constexpr size_t kMaxElementSize = 320;

// ADTS gives a rate by its index (ISO/IEC 14496-3, 1.6.3.4), and cannot spell out a frequency as a
// configuration may.
std::optional<uint32_t> FindFrequencyIndex(double rate) {
  const auto& frequencies = SPL_AAC::kSamplingFrequencies;
  const auto* found = std::ranges::find(frequencies, rate);
  if (found == frequencies.end()) return std::nullopt;
  return static_cast<uint32_t>(found - frequencies.begin());
}

// The profile field has two bits, for the object types up to AAC LTP. SBR and parametric stereo it
// cannot signal; decoders find them in the frames. Some configurations end inside the fields behind
// the layout, which ADTS has no place for, and which do not change how these object types decode.
bool CanState(const SPL_AAC::AACAudioSpecificConfig& config) {
  const SPL_AAC::AACGASpecificConfig& core = config.ga_specific_config;
  return core.has_whole_layout && config.audio_object_type >= SPL_AAC::kAacMain &&
         config.audio_object_type <= SPL_AAC::kAacLtp && !core.frame_length_flag &&
         config.channel_configuration <= kMaxChannelConfiguration;
}

void CopyBits(SPL::BitstreamReader& from, SPL::BitstreamWriter& to, uint64_t count) {
  for (; count != 0; count -= std::min<uint64_t>(count, 8)) {
    const auto width = static_cast<uint8_t>(std::min<uint64_t>(count, 8));
    to.PutBits(from.ReadBits(width), width);
  }
}

}  // namespace

AdtsHeader::AdtsHeader(uint32_t object_type, uint32_t frequency_index,
                       uint32_t channel_configuration)
    : bytes_(kSize) {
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

// The element as the configuration holds it, with its comment aligned anew from the start of the
// raw data block, which begins behind the header.
void AdtsHeader::AppendElement(ByteView config, const SPL_AAC::AACProgramConfigElement& element) {
  std::array<uint8_t, kMaxElementSize> bytes{};
  SPL::BitstreamWriter out(bytes);
  SPL::BitstreamReader in(config);
  out.PutBits(kIdPce, kIdSynEleBits);
  in.SkipBits(element.first_bit);
  CopyBits(in, out, element.field_bits);
  out.PutBits(0, CountPaddingBits(kIdSynEleBits + element.field_bits));
  in.SkipBits(CountPaddingBits(element.first_bit + element.field_bits));
  CopyBits(in, out, 8 * (1 + uint64_t{element.comment_field_bytes}));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + out.GetPosition());
}

std::optional<AdtsHeader> AdtsHeader::FromConfig(ByteView audio_specific_config) {
  if (audio_specific_config.empty()) return AdtsHeader(kLowComplexity, 0, 0);
  SPL_AAC::AACAudioSpecificConfig config;
  config.Parse(audio_specific_config);
  const std::optional<uint32_t> frequency_index = FindFrequencyIndex(config.core_sample_rate);
  if (!CanState(config) || !frequency_index) return std::nullopt;
  AdtsHeader header(config.audio_object_type, *frequency_index, config.channel_configuration);
  if (config.channel_configuration == 0) {
    header.AppendElement(audio_specific_config, config.ga_specific_config.program_config_element);
  }
  return header;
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
  const uint64_t frame_length = (uint64_t{size} + bytes_.size()) % (1 << kFrameLengthBits);
  StoreBigEndian(std::span(bytes_).first(kSize),
                 fixed_bits_ | frame_length << kBitsBehindFrameLength);
  return bytes_;
}

ByteView GetAmrHeader(double sampling_rate) {
  const std::string_view text = sampling_rate == 16000 ? "#!AMR-WB\n" : "#!AMR\n";
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
