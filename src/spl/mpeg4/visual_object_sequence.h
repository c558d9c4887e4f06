#pragma once

#include <cstdint>

#include "spl/base_header.h"
#include "spl/start_code.h"

namespace SPL_MPEG4 {

// The start of a visual object sequence (ISO/IEC 14496-2, 6.2.2).
class MPEG4HdrVisObjSeqStart : public SPL::BaseHeaderSimple {
 public:
  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, 0xB0); }

  bool Parse(ByteView data) {
    if (data.size() <= SPL::kStartCodeSize) return Truncated();
    if (!IsStartCode(data)) return Rejected();
    profile_and_level_indication = data[SPL::kStartCodeSize];
    return Parsed();
  }

  uint8_t profile_and_level_indication = 0;
};

}  // namespace SPL_MPEG4
