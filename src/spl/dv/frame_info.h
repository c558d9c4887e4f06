#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "spl/base_header.h"

namespace SPL_DV {

enum class Format : uint8_t {
  kUnknown,
  kIec61834,
  kSmpte314M25,
  kSmpte314M50,
  kSmpte370M720,
  kSmpte370M1080,
};

enum class ScanMode : uint8_t { kUnknown, kProgressive, kInterlaced, kInterlacedHighDefinition };

// A type byte and four bytes of data.
using Pack = std::array<uint8_t, 5>;

// What the first DIF blocks of a DV frame say of it (IEC 61834, SMPTE 314M, SMPTE 370M).
class DVInfo : public SPL::BaseHeaderSimple {
 public:
  struct FrameRate {
    uint8_t code = 0;        // The nominal rate as two BCD digits.
    uint32_t numerator = 0;  // Over rate_denominator.
  };

  struct Timecode {
    bool drop_frame = false;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    uint32_t frames = 0;
    uint32_t frame_count = 0;
  };

  static bool IsHeaderBlock(ByteView bytes);
  static std::optional<Pack> GetAudioPack(ByteView frame, uint8_t type);
  static std::optional<uint32_t> GetAudioSamplingRate(ByteView frame);

  bool Parse(ByteView frame);
  bool ReadTimecode(ByteView frame);  // False if the frame has none.

  Format format = Format::kUnknown;
  uint32_t frame_size = 0;  // Bytes.
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t aspect_width = 0;
  uint32_t aspect_height = 0;
  ScanMode scan_mode = ScanMode::kUnknown;

  FrameRate system_rate;
  FrameRate recorded_rate;
  uint32_t rate_denominator = 0;
  bool integer_rate = false;
  uint32_t pulldown_mode = 0;
  uint32_t pulldown_phase = 0;

  bool audio_present = false;
  std::array<uint32_t, 3> audio_layout = {};
  uint32_t audio_sample_rate = 0;
  uint32_t audio_bits_per_sample = 0;

  std::optional<Timecode> timecode;

 private:
  bool AnalyseHeaderArea(ByteView frame);
  bool DescribeHighDefinition(uint8_t signal_type, bool is_50_hz);
  bool DescribeStandardDefinition(ByteView frame, uint8_t signal_type, bool is_50_hz);
  void ReadRatePack(const Pack& pack, bool is_50_hz);
  void DeriveRates();
  void DescribeAudio(ByteView frame);
};

}  // namespace SPL_DV
