/*
 * Tests one position after another for a start code and, on a match, stops just behind it.
 */
#include "spl/base_parser.h"

#include <algorithm>

namespace SPL {

void BaseParserSimple::SetData(ByteView data) {
  data_ = data;
  position_ = 0;
  found_ = false;
}

const uint8_t* BaseParserSimple::FindNext() {
  for (; GetRemaining() >= start_code_length_; ++position_) {
    const ByteView candidate = data_.subspan(position_, start_code_length_);
    if (IsStartCode(candidate)) {
      position_ += start_code_length_;
      found_ = true;
      return candidate.data();
    }
    // Stays on the last candidate instead of moving past it.
    if (GetRemaining() == start_code_length_) break;
  }
  return nullptr;
}

size_t BaseParserSimple::GetCurrentSize() const {
  return GetRemaining() + (found_ ? start_code_length_ : 0);
}

size_t BaseParserSimple::Skip(size_t count) {
  const size_t available = GetCurrentSize();
  // Counts from a found start code: from one at 10, skipping 768 leads to 778, or to the end of
  // shorter data.
  position_ = data_.size() - available + std::min(count, available);
  found_ = false;
  return available;
}

}  // namespace SPL
