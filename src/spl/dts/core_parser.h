#pragma once

#include <optional>

#include "spl/bytes.h"
#include "spl/dts/description.h"

namespace SPL_DTS {

// Describes a DTS stream by the header of one core frame (ETSI TS 102 114, 5.3.1).
//
// Only what that header tells in full is described. This leaves out frames with an extension, in
// the core or in a substream behind it; termination frames; frames of other than 512, 1024, 2048 or
// 4096 samples; and dual mono, more than five full channels, or a user-defined arrangement.
class DTSCoreParser {
 public:
  // Takes a whole frame of big-endian 16-bit words, the only form that a sample may have.
  bool PushFrame(ByteView frame);

  // Leaves `description` alone if it fails.
  bool Describe(DTSDescription& description) const;

 private:
  struct FrameHeader {
    bool is_normal = false;
    bool is_extended = false;
    uint32_t sample_count = 0;
    uint32_t size = 0;
    uint32_t amode = 0;
    uint32_t sfreq = 0;
    uint32_t rate = 0;
    uint32_t lff = 0;
    uint32_t pcmr = 0;
  };

  std::optional<FrameHeader> header_;
};

}  // namespace SPL_DTS
