#pragma once

#include "spl/base_parser.h"
#include "spl/mpeg_audio/frame_header.h"

namespace SPL_AES {

// Finds the sync words of MPEG audio frames.
class AESParser : public SPL::BaseParserSimple {
 public:
  AESParser() : BaseParserSimple(AESHdr::kSyncSize) {}
  bool IsStartCode(ByteView bytes) const override { return AESHdr::IsSync(bytes); }
};

}  // namespace SPL_AES
