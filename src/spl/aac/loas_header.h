#pragma once

#include <cstdint>
#include <vector>

#include "spl/aac/payload_length_info.h"

namespace SPL_AAC {

// One frame of an AudioSyncStream, up to its last payload (ISO/IEC 14496-3, 1.7.2).
class LOASAudioSyncStreamHdr : public SPL::BaseHeaderSimple {
 public:
  static bool IsSync(ByteView bytes);

  bool Parse(ByteView data);
  bool Differs(const LOASAudioSyncStreamHdr& other) const;

  uint16_t audio_mux_length_bytes = 0;
  AACLATMStreamMuxConfig stream_mux_config;  // Kept for the frames that do not repeat it.
  std::vector<AACPayloadLengthInfo> sub_frames;

 private:
  bool ParseSubFrames(SPL::BitstreamReader& bits);
};

}  // namespace SPL_AAC
