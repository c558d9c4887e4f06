#pragma once

#include "spl/base_parser.h"
#include "spl/start_code.h"

namespace SPL_MPEG4 {

// Finds the start codes of MPEG-4 Visual.
class MPEG4Parser : public SPL::BaseParserSimple {
 public:
  explicit MPEG4Parser(size_t start_code_length = SPL::kStartCodeSize)
      : BaseParserSimple(start_code_length) {}
  bool IsStartCode(ByteView bytes) const override { return SPL::HasStartCodePrefix(bytes); }
};

}  // namespace SPL_MPEG4
