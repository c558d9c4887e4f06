#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "spl/aac/stream_mux_config.h"

namespace SPL_AAC {

// The lengths of the payloads of one LATM subframe (ISO/IEC 14496-3, 1.7.3.1).
class AACPayloadLengthInfo : public SPL::BaseHeaderSimple {
 public:
  // One for each stream, or for each chunk if the streams are not framed alike.
  struct Slot {
    uint8_t stream_index = 0;
    uint8_t program = 0;
    uint8_t layer = 0;
    uint64_t mux_slot_length_bytes = 0;
    uint8_t mux_slot_length_coded = 0;
    bool au_end_flag = false;
  };

  bool Parse(ByteView data, const AACLATMStreamMuxConfig& config);
  bool ParseBits(SPL::BitstreamReader& bits, const AACLATMStreamMuxConfig& config);

  std::vector<Slot> slots;

  // The size of the PayloadMux that follows; not known if it holds CELP or HVXC frames.
  std::optional<uint64_t> payload_bytes;

 private:
  void ParseSlot(SPL::BitstreamReader& bits, const AACLATMStreamMuxConfig& config, size_t index);
};

}  // namespace SPL_AAC
