/*
 * Turns the first bytes of an AC-3 or E-AC-3 frame into header fields and the format that follows
 * from them. Parsing settles the byte order, puts swapped input in order, picks one of two field
 * layouts by bsid and reads the fields in stream order. Whether a field is present often depends
 * on earlier ones such as acmod or strmtyp, so the reads can't be reordered. The last step derives
 * rates, duration and channels, and rejects the header if the frame size or sample rate comes out
 * as 0.
 */
#include "spl/ac3/frame_header.h"

#include <algorithm>
#include <array>

#include "spl/saturate.h"
#include "spl/time_units.h"

namespace SPL_AC3 {
namespace {

constexpr uint16_t kSyncWord = 0x0B77;
constexpr uint16_t kSwappedSyncWord = 0x770B;
constexpr size_t kSyncSize = 2;
constexpr size_t kBsidOffset = 5;
constexpr size_t kMaxHeaderSize = 64;  // E-AC-3 with all of its mixing metadata.
constexpr uint8_t kMaxBsid = 16;
constexpr uint8_t kHalfRateFscod = 3;
constexpr uint32_t kSamplesPerBlock = 256;
constexpr uint32_t kAc3Blocks = 6;

// Values of acmod.
constexpr uint8_t kDualMono = 0;
constexpr uint8_t kStereo = 2;

constexpr std::array<uint8_t, 4> kBlockCounts = {1, 2, 3, 6};  // By numblkscod.

// In kbit/s, by half of frmsizecod.
constexpr std::array<uint16_t, 19> kNominalBitRates = {
    32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};

// True for acmod 3, 5 and 7. Acmod 1 is odd too, but has the centre channel alone.
bool HasThreeFrontChannels(uint8_t acmod) { return (acmod & 1) != 0 && acmod != 1; }
bool HasSurroundChannels(uint8_t acmod) { return (acmod & 4) != 0; }

// The frame size code table (ETSI TS 102 366, 4.4.1.4), in bytes; 0 for a reserved code.
uint16_t GetAc3FrameSize(uint8_t fscod, uint8_t frmsizecod) {
  const uint32_t sample_rate = kSampleRates[fscod];
  // An fscod of 3 has a rate of 0, which must not reach the division below.
  if (sample_rate == 0 || frmsizecod >= 2 * kNominalBitRates.size()) return 0;
  const uint32_t words_per_second = kNominalBitRates[frmsizecod / 2] * 1000 / 16;
  // At 32 kbit/s and 48 kHz this is 2000 * 1536 / 48000 = 64 words, or 128 bytes. At 44.1 kHz it
  // is 69, so code 0 gives 138 bytes and code 1 gives 140.
  const uint32_t words = words_per_second * kAc3Blocks * kSamplesPerBlock / sample_rate;
  // At 44.1 kHz the odd codes round up.
  return 2 * (words + (sample_rate == 44100 ? frmsizecod & 1 : 0));
}

// Passes over a field that a flag announces, and returns the flag.
bool SkipOptional(SPL::BitstreamReader& bits, uint32_t count) {
  const bool exists = bits.ReadFlag();
  if (exists) bits.SkipBits(count);
  return exists;
}

}  // namespace

bool AC3Hdr::IsSync(ByteView bytes) {
  if (bytes.size() < kSyncSize) return false;
  const auto word = LoadBigEndian<uint16_t>(bytes.data());
  return word == kSyncWord || word == kSwappedSyncWord;
}

bool AC3Hdr::Parse(ByteView data) {
  Reset();
  if (data.size() < kSyncSize) return Truncated();
  if (!SetByteOrder(data)) return Rejected();
  if (byte_order == ByteOrder::kBigEndian) return ParseBigEndian(data);

  std::array<uint8_t, kMaxHeaderSize> swapped{};
  // An odd last byte has no partner to swap with and is left out: 7 bytes become 6, which keeps i
  // ^ 1 inside the data.
  const size_t size = std::min(data.size() / 2 * 2, swapped.size());
  for (size_t i = 0; i < size; ++i) swapped[i] = data[i ^ 1];
  return ParseBigEndian({swapped.data(), size});
}

bool AC3Hdr::SetByteOrder(ByteView bytes) {
  if (!IsSync(bytes)) return false;
  byte_order = bytes[0] == kSyncWord >> 8 ? ByteOrder::kBigEndian : ByteOrder::kSwapped;
  return true;
}

// Frame size and channels may differ, so the substreams of one program can still count as one
// format.
bool AC3Hdr::SameFormat(const AC3Hdr& other) const {
  return IsValid() && other.IsValid() && sample_rate == other.sample_rate &&
         byte_order == other.byte_order;
}

bool AC3Hdr::ParseBigEndian(ByteView data) {
  if (data.size() <= kBsidOffset) return Truncated();
  // Both layouts keep bsid in the top five bits of byte 5, so it can be read before the layout is
  // known.
  bsid = data[kBsidOffset] >> 3;
  if (bsid > kMaxBsid) return Rejected();
  SPL::BitstreamReader bits(data.subspan(kSyncSize));
  if (IsEAC3()) {
    ParseEac3(bits);
  } else {
    ParseAc3(bits);
  }
  // Fields past the end read as 1, so an overrun has to be caught before anything is derived from
  // them.
  if (bits.IsOverrun()) return Truncated();
  return DeriveFormat() ? Parsed() : Rejected();
}

void AC3Hdr::ParseAc3(SPL::BitstreamReader& bits) {
  crc1 = bits.ReadBits(16);
  fscod = bits.ReadBits(2);
  frmsizecod = bits.ReadBits(6);
  frame_size = GetAc3FrameSize(fscod, frmsizecod);
  bits.SkipBits(5);  // bsid
  bsmod = bits.ReadBits(3);
  acmod = bits.ReadBits(3);
  if (HasThreeFrontChannels(acmod)) cmixlev = bits.ReadBits(2);
  if (HasSurroundChannels(acmod)) surmixlev = bits.ReadBits(2);
  if (acmod == kStereo) dsurmod = bits.ReadBits(2);
  lfeon = bits.ReadFlag();
  ParseLoudness(bits);
  langcode = bits.ReadFlag();
  if (langcode) langcod = bits.ReadBits(8);
}

void AC3Hdr::ParseEac3(SPL::BitstreamReader& bits) {
  strmtyp = bits.ReadBits(2);
  substreamid = bits.ReadBits(3);
  // The field is the size in 16-bit words, less one: 0 means 2 bytes and 2047 means 4096.
  frame_size = (bits.ReadBits(11) + 1) * 2;
  fscod = bits.ReadBits(2);
  if (fscod == kHalfRateFscod) fscod2 = bits.ReadBits(2);
  // With fscod 3 these two bits were fscod2, and the frame has six blocks, which is index 3.
  numblkscod = fscod == kHalfRateFscod ? 3 : bits.ReadBits(2);
  acmod = bits.ReadBits(3);
  lfeon = bits.ReadFlag();
  bits.SkipBits(5);  // bsid
  ParseLoudness(bits);
  if (acmod == kDualMono) {
    dialnorm2 = bits.ReadBits(5);
    compr2e = bits.ReadFlag();
    if (compr2e) compr2 = bits.ReadBits(8);
  }
  // The flag is in the stream only for a dependent substream, so the order of the operands keeps
  // other frames from losing a bit.
  chanmape = IsDependent() && bits.ReadFlag();
  if (chanmape) chanmap = bits.ReadBits(16);
  mixmdate = bits.ReadFlag();
  if (mixmdate) ParseMixingMetadata(bits);
  infomdate = bits.ReadFlag();
  if (infomdate) ParseInformationalMetadata(bits);
}

void AC3Hdr::ParseLoudness(SPL::BitstreamReader& bits) {
  dialnorm = bits.ReadBits(5);
  compre = bits.ReadFlag();
  if (compre) compr = bits.ReadBits(8);
}

void AC3Hdr::ParseMixingMetadata(SPL::BitstreamReader& bits) {
  if (acmod > kStereo) bits.SkipBits(2);               // dmixmod
  if (HasThreeFrontChannels(acmod)) bits.SkipBits(6);  // ltrtcmixlev, lorocmixlev
  if (HasSurroundChannels(acmod)) bits.SkipBits(6);    // ltrtsurmixlev, lorosurmixlev
  if (lfeon) SkipOptional(bits, 5);                    // lfemixlevcod
  if (strmtyp == 0) ParseProgramMixing(bits);
}

void AC3Hdr::ParseProgramMixing(SPL::BitstreamReader& bits) {
  pgmscle = SkipOptional(bits, 6);
  if (acmod == kDualMono) SkipOptional(bits, 6);  // pgmscl2
  extpgmscle = SkipOptional(bits, 6);
  mixdef = bits.ReadBits(2);
  if (mixdef == 1) bits.SkipBits(5);
  if (mixdef == 2) bits.SkipBits(12);
  // The length counts bytes from 2 up, so 0 skips 16 bits and 31 skips 264.
  if (mixdef == 3) bits.SkipBits(8 * (bits.ReadBits(5) + 2));  // mixdeflen, mixdata
  if (acmod < kStereo) paninfoe = SkipOptional(bits, 14);
  if (acmod == kDualMono) SkipOptional(bits, 14);  // panmean2, paninfo2
  if (!bits.ReadFlag()) return;                    // frmmixcfginfoe
  // A single block has its five bits without a flag; with more blocks, each has its own flag.
  if (CountBlocks() == 1) {
    bits.SkipBits(5);  // blkmixcfginfo
  } else {
    for (uint32_t block = 0; block < CountBlocks(); ++block) SkipOptional(bits, 5);
  }
}

void AC3Hdr::ParseInformationalMetadata(SPL::BitstreamReader& bits) {
  bsmod = bits.ReadBits(3);
  bits.SkipBits(2);  // copyrightb, origbs
  // This metadata is the last to be read, so returning early misaligns no later field.
  if (acmod != kStereo) return;
  dsurmod = bits.ReadBits(2);
  bits.SkipBits(2);  // dheadphonmod
}

bool AC3Hdr::DeriveFormat() {
  if (frame_size == 0) return false;
  // An fscod2 of 0 gives 24000, and 3 gives 0, which rejects the header.
  sample_rate = fscod == kHalfRateFscod ? kSampleRates[fscod2] / 2 : GetSampleRate(fscod, bsid);
  if (sample_rate == 0) return false;
  const uint32_t samples = CountBlocks() * kSamplesPerBlock;
  const float frames_per_second = static_cast<float>(sample_rate) / static_cast<float>(samples);
  // Worked out from the frame size, so it follows reduced rates: 128-byte frames at 24 kHz come
  // 15.625 times a second, which makes 16000 and not the nominal 32000.
  bit_rate = Saturate<uint32_t>(static_cast<float>(frame_size) * frames_per_second * 8);
  // 1536 samples at 48 kHz last 320000 units; a fraction is dropped.
  frame_duration_100ns = samples * SPL::k100nsPerSecond / sample_rate;
  channel_count = kChannelCounts[acmod] + lfeon;
  return true;
}

uint32_t AC3Hdr::CountBlocks() const { return IsEAC3() ? kBlockCounts[numblkscod] : kAc3Blocks; }

}  // namespace SPL_AC3
