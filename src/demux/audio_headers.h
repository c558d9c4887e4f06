#pragma once

#include <cstdint>
#include <optional>

#include "demux/stream_record.h"

namespace SPL_AAC {
class AACProgramConfigElement;
}  // namespace SPL_AAC

// What goes in front of each frame of a stand-alone AAC stream: the header of ISO/IEC 14496-3,
// 1.A.2.2, and behind it the program config element of a configuration that lays the channels out
// in one, so that the stream can be taken up at any frame.
class AdtsHeader {
 public:
  static constexpr size_t kSize = 7;

  // None where ADTS cannot state the frames that the configuration describes. Without one, the
  // header says AAC LC at the first frequency index and no channel configuration.
  static std::optional<AdtsHeader> FromConfig(ByteView audio_specific_config);
  // From the configuration of a sample description or, without one, from the stream's rate and
  // channels. None where ADTS cannot state the frames.
  static std::optional<AdtsHeader> ForStream(const StreamInfoRecord& stream, uint32_t description);

  // What goes in front of a frame of `size` bytes. It lives until the next call.
  ByteView ForFrame(uint32_t size);

 private:
  static constexpr uint32_t kLowComplexity = 2;

  AdtsHeader(uint32_t object_type, uint32_t frequency_index, uint32_t channel_configuration);
  void AppendElement(ByteView config, const SPL_AAC::AACProgramConfigElement& element);

  uint64_t fixed_bits_ = 0;  // Of the header.
  Bytes bytes_;
};

// What a file of AMR frames begins with (RFC 4867, 5.1).
ByteView GetAmrHeader(double sampling_rate);
