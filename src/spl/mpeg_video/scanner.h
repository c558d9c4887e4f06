#pragma once

#include "spl/base_parser.h"
#include "spl/start_code.h"

namespace SPL_VES {

// Finds the start codes of MPEG-1 and MPEG-2 video.
class VESParser : public SPL::BaseParserSimple {
 public:
  struct Finding {
    const uint8_t* start_code = nullptr;
    bool tail_may_begin_start_code = false;  // Only without a start code.
  };

  VESParser() : BaseParserSimple(SPL::kStartCodeSize) {}
  bool IsStartCode(ByteView bytes) const override { return SPL::HasStartCodePrefix(bytes); }

  // FindNext for data that arrives in pieces.
  Finding FindNextOrTail() {
    if (const uint8_t* start_code = FindNext()) return {start_code};
    const ByteView tail = GetCurrent().last(GetRemaining());
    const bool ends_in_zero = !tail.empty() && tail.back() == 0;
    return {nullptr, ends_in_zero || (tail.size() >= 3 && IsStartCode(tail.last(3)))};
  }
};

}  // namespace SPL_VES
