#include "spl/mpeg_audio/frame_header.h"

#include <array>

#include "spl/time_units.h"

namespace SPL_AES {
namespace {

// In kbit/s, by bitrate_index; index 0 is the free format.
using BitRates = std::array<uint16_t, 15>;
constexpr BitRates kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                   256, 288, 320, 352, 384, 416, 448};
constexpr BitRates kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96, 112,
                                   128, 160, 192, 224, 256, 320, 384};
constexpr BitRates kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80, 96,
                                   112, 128, 160, 192, 224, 256, 320};
constexpr BitRates kMpeg2Layer1 = {0,   32,  48,  56,  64,  80,  96, 112,
                                   128, 144, 160, 176, 192, 224, 256};
constexpr BitRates kMpeg2Layer2And3 = {0,  8,  16, 24,  32,  40,  48, 56,
                                       64, 80, 96, 112, 128, 144, 160};

constexpr std::array<uint32_t, 3> kMpeg1SampleRates = {44100, 48000, 32000};

const BitRates& GetBitRates(Version version, Layer layer) {
  if (version != Version::kMpeg1) return layer == Layer::kLayer1 ? kMpeg2Layer1 : kMpeg2Layer2And3;
  if (layer == Layer::kLayer1) return kMpeg1Layer1;
  return layer == Layer::kLayer2 ? kMpeg1Layer2 : kMpeg1Layer3;
}

uint32_t GetBitRate(Version version, Layer layer, uint8_t index) {
  const BitRates& rates = GetBitRates(version, layer);
  return layer != Layer::kReserved && index < rates.size() ? rates[index] * 1000 : 0;
}

uint32_t GetSampleRate(Version version, uint8_t index) {
  if (version == Version::kReserved || index >= kMpeg1SampleRates.size()) return 0;
  if (version == Version::kMpeg1) return kMpeg1SampleRates[index];
  return kMpeg1SampleRates[index] / (version == Version::kMpeg2 ? 2 : 4);
}

uint32_t GetSamplesPerFrame(Version version, Layer layer) {
  if (layer == Layer::kLayer1) return 384;
  return layer == Layer::kLayer3 && version != Version::kMpeg1 ? 576 : 1152;
}

}  // namespace

bool AESHdr::IsSync(ByteView bytes) {
  return bytes.size() >= kSyncSize && LoadBigEndian<uint16_t>(bytes.data()) >> 5 == 0x7FF;
}

bool AESHdr::Parse(ByteView data) {
  if (data.size() < kSize) return Truncated();
  if (!IsSync(data)) return Rejected();
  SPL::BitstreamReader bits(data.first(kSize));
  bits.SkipBits(11);  // syncword
  version = static_cast<Version>(bits.ReadBits(2));
  layer = static_cast<Layer>(bits.ReadBits(2));
  protection_bit = bits.ReadFlag();
  bitrate_index = bits.ReadBits(4);
  sampling_frequency = bits.ReadBits(2);
  padding_bit = bits.ReadFlag();
  bits.SkipBits(1);  // private_bit
  mode = static_cast<Mode>(bits.ReadBits(2));
  mode_extension = bits.ReadBits(2);
  copyright = bits.ReadFlag();
  original_copy = bits.ReadFlag();
  emphasis = bits.ReadBits(2);

  if (ComputeFrameLength() == 0) return Rejected();
  frame_duration_100ns = GetSamplesPerFrame(version, layer) * SPL::k100nsPerSecond / sample_rate;
  return Parsed();
}

bool AESHdr::Differs(const AESHdr& other) const {
  return !IsValid() || !other.IsValid() || version != other.version || layer != other.layer ||
         copyright != other.copyright || original_copy != other.original_copy;
}

uint32_t AESHdr::ComputeFrameLength() {
  sample_rate = GetSampleRate(version, sampling_frequency);
  bit_rate = GetBitRate(version, layer, bitrate_index);
  frame_length = 0;
  if (sample_rate != 0 && bit_rate != 0) {
    const uint32_t slot_size = layer == Layer::kLayer1 ? 4 : 1;
    const uint32_t slots =
        GetSamplesPerFrame(version, layer) / 8 / slot_size * bit_rate / sample_rate;
    frame_length = (slots + padding_bit) * slot_size;
  }
  return frame_length;
}

}  // namespace SPL_AES
