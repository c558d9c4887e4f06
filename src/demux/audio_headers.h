#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "demux/stream_record.h"

// The header in front of each frame of a stand-alone AAC stream (ISO/IEC 14496-3, 1.A.2.2).
class AdtsHeader {
 public:
  static constexpr size_t kSize = 7;

  AdtsHeader() : AdtsHeader(kLowComplexity, 0, 0) {}
  static AdtsHeader FromConfig(ByteView audio_specific_config);
  // From the configuration of a sample description or, without one, from the stream's rate and
  // channels. None for a rate that the header cannot state.
  static std::optional<AdtsHeader> ForStream(const StreamInfoRecord& stream, uint32_t description);

  // The header of a frame of `size` bytes. It lives until the next call.
  ByteView ForFrame(uint32_t size);

 private:
  static constexpr uint32_t kLowComplexity = 2;

  AdtsHeader(uint32_t object_type, uint32_t frequency_index, uint32_t channel_configuration);

  uint64_t fixed_bits_ = 0;
  std::array<uint8_t, kSize> bytes_{};
};

// What a file of AMR frames begins with (RFC 4867, 5.1).
ByteView GetAmrHeader(double sampling_rate);
