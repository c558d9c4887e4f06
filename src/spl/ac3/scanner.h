#pragma once

#include "spl/ac3/frame_header.h"
#include "spl/base_parser.h"

namespace SPL_AC3 {

// Finds the sync words of AC-3 and E-AC-3 frames.
class AC3Parser : public SPL::BaseParserSimple {
 public:
  AC3Parser() : BaseParserSimple(4) {}
  bool IsStartCode(ByteView bytes) const override { return AC3Hdr::IsSync(bytes); }
};

}  // namespace SPL_AC3
