/*
 * Turns the header of one DTS core frame into the values of a sample entry, in two stages.
 * PushFrame reads the bit fields in stream order, refuses codes that the tables cannot resolve and
 * keeps the raw codes in header_. Describe then looks these codes up and refuses what the
 * description cannot express. Since PushFrame has already ruled out a sampling rate of zero,
 * GetBaseRate can divide by it without a check.
 */
#include "spl/dts/core_parser.h"

#include <algorithm>
#include <array>
#include <bit>

#include "spl/bitstream_reader.h"

namespace SPL_DTS {
namespace {

constexpr uint32_t kCoreSyncWord = 0x7FFE8001;
constexpr uint32_t kSubstreamSyncWord = 0x64582025;
constexpr uint32_t kSamplesPerBlock = 32;
constexpr uint32_t kSmallestFrameSize = 96;
// The 14-bit size field holds the size less one, so a header can state 16384 bytes, one more than
// this limit.
constexpr uint32_t kLargestCoreSize = 0x3FFF;
constexpr uint32_t kInvalidLff = 3;

// By SFREQ, RATE and PCMR. A zero stands for an invalid code or, of RATE, for no stated rate.
constexpr std::array<uint32_t, 16> kSamplingRates = {
    0, 8000, 16000, 32000, 0, 0, 11025, 22050, 44100, 0, 0, 12000, 24000, 48000};
constexpr std::array<uint32_t, 32> kBitRates = {
    32000,   56000,   64000,   96000,   112000,  128000,  192000, 224000, 256000,
    320000,  384000,  448000,  512000,  576000,  640000,  768000, 960000, 1024000,
    1152000, 1280000, 1344000, 1408000, 1411200, 1472000, 1536000};
// A depth of 20 bits counts as 24.
constexpr std::array<uint8_t, 8> kSampleDepths = {16, 16, 24, 24, 0, 24, 24, 0};

// By FrameDuration.
constexpr std::array<uint32_t, 4> kSampleCounts = {512, 1024, 2048, 4096};

// The bits of ChannelLayout.
constexpr uint16_t kCentre = 0x01;
constexpr uint16_t kFrontPair = 0x02;
constexpr uint16_t kSurroundPair = 0x04;
constexpr uint16_t kLfe = 0x08;
constexpr uint16_t kCentreSurround = 0x10;

constexpr uint8_t kCoreOnly = 1;           // StreamConstruction
constexpr uint8_t kSeeChannelLayout = 31;  // CoreLayout
constexpr uint8_t kMatrixSurround = 2;     // RepresentationType
constexpr uint8_t kNoRepresentation = 4;

struct Arrangement {
  uint8_t amode;
  uint8_t core_layout;
  uint16_t channel_layout;
  uint8_t representation_type = kNoRepresentation;
};

// Searched by amode rather than indexed, because codes such as 1 have no entry and must fail the
// lookup.
constexpr Arrangement kArrangements[] = {
    {0, 0, kCentre},
    {2, 2, kFrontPair},
    {3, kSeeChannelLayout, kFrontPair},
    {4, 4, kFrontPair, kMatrixSurround},
    {5, 5, kCentre | kFrontPair},
    {6, 6, kFrontPair | kCentreSurround},
    {7, 7, kCentre | kFrontPair | kCentreSurround},
    {8, 8, kFrontPair | kSurroundPair},
    {9, 9, kCentre | kFrontPair | kSurroundPair},
};

bool HasSubstreamAt(ByteView frame, size_t position) {
  // The four bytes must lie wholly inside the frame, so a frame that ends with its core simply has
  // no substream.
  return position + sizeof kSubstreamSyncWord <= frame.size() &&
         LoadBigEndian<uint32_t>(&frame[position]) == kSubstreamSyncWord;
}

uint32_t CountChannels(uint32_t channel_layout) {
  // Counts the bit of a pair twice, as it stands for two channels: 0x0F, which is centre, both
  // pairs and LFE, gives 4 + 2 = 6.
  return std::popcount(channel_layout) +
         std::popcount(channel_layout & (kFrontPair | kSurroundPair));
}

uint32_t GetBaseRate(uint32_t sampling_rate) {
  // The rate must not be zero. 16000 divides 32000 and 11025 divides 44100, while 12000 divides
  // neither and falls to 48000.
  if (32000 % sampling_rate == 0) return 32000;
  return 44100 % sampling_rate == 0 ? 44100 : 48000;
}

}  // namespace

bool DTSCoreParser::PushFrame(ByteView frame) {
  // Cleared first, so that after a refused frame Describe fails instead of answering for the frame
  // before.
  header_.reset();
  SPL::BitstreamReader bits(frame);
  if (bits.ReadBits(32) != kCoreSyncWord) return false;

  FrameHeader header;
  header.is_normal = bits.ReadFlag();
  bits.SkipBits(5);  // SHORT
  const bool has_crc = bits.ReadFlag();
  // A field of 15 gives 16 blocks, or 512 samples.
  header.sample_count = (bits.ReadBits(7) + 1) * kSamplesPerBlock;
  header.size = bits.ReadBits(14) + 1;
  header.amode = bits.ReadBits(6);
  header.sfreq = bits.ReadBits(4);
  header.rate = bits.ReadBits(5);
  bits.SkipBits(8);  // FixedBit, DYNF, TIMEF, AUXF, HDCD, EXT_AUDIO_ID
  const bool ext_audio = bits.ReadFlag();
  bits.SkipBits(1);  // ASPF
  header.lff = bits.ReadBits(2);
  // The 16 bits of HCRC are there only with the CRC flag; the other fields take 8 bits either way.
  bits.SkipBits(has_crc ? 24 : 8);  // HFLAG, HCRC, FILTS, VERNUM, CHIST
  header.pcmr = bits.ReadBits(3);

  if (header.size < kSmallestFrameSize || header.size > frame.size()) return false;
  if (kSamplingRates[header.sfreq] == 0 || kSampleDepths[header.pcmr] == 0) return false;
  if (header.lff == kInvalidLff) return false;

  // Padding may bring an extension substream to a 32-bit boundary.
  header.is_extended = ext_audio || HasSubstreamAt(frame, header.size) ||
                       HasSubstreamAt(frame, (header.size + 3) / 4 * 4);
  header_ = header;
  return true;
}

bool DTSCoreParser::Describe(DTSDescription& description) const {
  if (!header_) return false;
  const FrameHeader& header = *header_;
  if (!header.is_normal || header.is_extended || header.size > kLargestCoreSize) return false;
  const auto* arrangement = std::ranges::find(kArrangements, header.amode, &Arrangement::amode);
  const auto duration = std::ranges::find(kSampleCounts, header.sample_count);
  if (arrangement == std::end(kArrangements) || duration == kSampleCounts.end()) return false;

  const uint32_t sampling_rate = kSamplingRates[header.sfreq];
  uint32_t bit_rate = kBitRates[header.rate];
  // The size of a frame over its duration: 1024 bytes for 512 samples at 48000 Hz give 768000 bits
  // a second. The 64-bit factor keeps the product of a large frame from overflowing.
  if (bit_rate == 0) bit_rate = uint64_t{8} * header.size * sampling_rate / header.sample_count;
  const bool has_lfe = header.lff != 0;

  description.fields = {
      .dts_sampling_frequency = sampling_rate,
      .max_bitrate = bit_rate,
      .avg_bitrate = bit_rate,
      .pcm_sample_depth = kSampleDepths[header.pcmr],
      .frame_duration = static_cast<uint8_t>(duration - kSampleCounts.begin()),
      .stream_construction = kCoreOnly,
      .core_lfe_present = has_lfe,
      .core_layout = arrangement->core_layout,
      .core_size = static_cast<uint16_t>(header.size),
      .representation_type = arrangement->representation_type,
      .channel_layout = static_cast<uint16_t>(arrangement->channel_layout | (has_lfe ? kLfe : 0)),
  };
  // Taken from the finished layout, so that an LFE channel counts too.
  description.channel_count = CountChannels(description.fields.channel_layout);
  description.sampling_rate = sampling_rate;
  description.base_sampling_rate = GetBaseRate(sampling_rate);
  return true;
}

}  // namespace SPL_DTS
