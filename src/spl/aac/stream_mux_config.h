#pragma once

#include <cstdint>
#include <vector>

#include "spl/aac/audio_specific_config.h"

namespace SPL_AAC {

// frameLengthType (ISO/IEC 14496-3, 1.7.3.2.3).
enum class FrameLengthType : uint8_t {
  kVariable,
  kFixed,
  kReserved,
  kCelpOneOfTwo,
  kCelpFixed,
  kErCelpOneOfFour,
  kHvxcFixed,
  kHvxcOneOfFour,
};

// The streams of a LATM multiplex (ISO/IEC 14496-3, 1.7.3.1).
class AACLATMStreamMuxConfig : public SPL::BaseHeaderSimple {
 public:
  struct Stream {
    uint8_t program = 0;
    uint8_t layer = 0;
    AACAudioSpecificConfig config;
    FrameLengthType frame_length_type = FrameLengthType::kVariable;
    uint16_t frame_length = 0;
  };

  bool Parse(ByteView data);
  bool ParseBits(SPL::BitstreamReader& bits);
  bool Differs(const AACLATMStreamMuxConfig& other) const { return !IsValid() || !other.IsValid(); }

  uint8_t audio_mux_version = 0;
  uint8_t audio_mux_version_a = 0;
  bool all_streams_same_time_framing = false;
  uint8_t num_sub_frames = 0;   // One less than there are.
  uint8_t num_program = 0;      // One less than there are.
  std::vector<Stream> streams;  // By streamID: program by program, layer by layer.

 private:
  // A result of false stands for a value that rejects the header.
  bool ParseStream(SPL::BitstreamReader& bits, uint8_t program, uint8_t layer);
  bool ParseAudioSpecificConfig(SPL::BitstreamReader& bits, AACAudioSpecificConfig& config) const;
  bool ParseFrameLength(SPL::BitstreamReader& bits, Stream& stream) const;
  bool HasCoreFrameOffset(const Stream& stream) const;
  void SkipOtherDataLength(SPL::BitstreamReader& bits) const;
};

}  // namespace SPL_AAC
