#pragma once

#include <array>
#include <cstdint>

#include "spl/base_header.h"

namespace SPL_AC3 {

inline constexpr std::array<uint32_t, 4> kSampleRates = {48000, 44100, 32000, 0};   // By fscod.
inline constexpr std::array<uint8_t, 8> kChannelCounts = {2, 1, 2, 3, 3, 4, 4, 5};  // By acmod.

// The rate of an AC-3 stream. Where bsid is 9 or 10 it is coded at half or a quarter of the fscod
// rate, each syncframe still of 1536 samples; E-AC-3 states its lower rates by fscod2 instead.
constexpr uint32_t GetSampleRate(uint8_t fscod, uint8_t bsid) {
  constexpr uint8_t kFullRateBsid = 8, kQuarterRateBsid = 10;
  const uint32_t rate = kSampleRates[fscod];
  return bsid > kFullRateBsid && bsid <= kQuarterRateBsid ? rate >> (bsid - kFullRateBsid) : rate;
}

enum class ByteOrder : uint8_t { kSwapped, kBigEndian };

// The start of an AC-3 or E-AC-3 synchronisation frame (ETSI TS 102 366, 4.3 and E.1.2).
class AC3Hdr : public SPL::BaseHeaderSimple {
 public:
  static bool IsSync(ByteView bytes);  // In either byte order.

  void Reset() override { *this = {}; }
  bool Parse(ByteView data);
  bool SetByteOrder(ByteView bytes);  // From a sync word; false for anything else.
  bool IsEAC3() const { return bsid >= 11 && bsid <= 16; }
  bool IsDependent() const { return strmtyp == 1; }
  bool SameFormat(const AC3Hdr& other) const;

  uint8_t fscod = 0;
  uint8_t bsid = 0;
  uint8_t bsmod = 0;
  uint8_t acmod = 0;
  uint8_t dsurmod = 0;
  bool lfeon = false;
  uint8_t dialnorm = 0;
  bool compre = false;
  uint8_t compr = 0;

  // AC-3 only.
  uint16_t crc1 = 0;
  uint8_t frmsizecod = 0;
  uint8_t cmixlev = 0;
  uint8_t surmixlev = 0;
  bool langcode = false;
  uint8_t langcod = 0;

  // E-AC-3 only.
  uint8_t strmtyp = 0;
  uint8_t substreamid = 0;
  uint8_t fscod2 = 0;
  uint8_t numblkscod = 0;
  uint8_t dialnorm2 = 0;
  bool compr2e = false;
  uint8_t compr2 = 0;
  bool chanmape = false;
  uint16_t chanmap = 0;
  bool mixmdate = false;
  bool pgmscle = false;
  bool extpgmscle = false;
  uint8_t mixdef = 0;
  bool paninfoe = false;
  bool infomdate = false;

  ByteOrder byte_order = ByteOrder::kSwapped;
  uint32_t sample_rate = 0;
  uint8_t channel_count = 0;
  uint16_t frame_size = 0;  // Bytes.
  uint32_t bit_rate = 0;    // Bits per second.
  uint64_t frame_duration_100ns = 0;

 private:
  bool ParseBigEndian(ByteView data);
  void ParseAc3(SPL::BitstreamReader& bits);
  void ParseEac3(SPL::BitstreamReader& bits);
  void ParseLoudness(SPL::BitstreamReader& bits);
  void ParseMixingMetadata(SPL::BitstreamReader& bits);
  void ParseProgramMixing(SPL::BitstreamReader& bits);
  void ParseInformationalMetadata(SPL::BitstreamReader& bits);
  bool DeriveFormat();
  uint32_t CountBlocks() const;
};

}  // namespace SPL_AC3
