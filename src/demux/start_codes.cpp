/*
 * Walks length-prefixed units and puts a start code where each length was, either over the length
 * itself or in a copy held in buffer_. MeasureWholeUnits tells how much of a partly read sample
 * can be converted, and ForEachUnit is the walk that both ways of converting share.
 */
#include "demux/start_codes.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint8_t, 4> kStartCode = {0, 0, 0, 1};
constexpr size_t kShortStartCodeSize = 3;

}  // namespace

// With 4-byte lengths, a piece of 10 bytes, 20 to go and a first length of 3, the first unit takes
// 7 bytes; the 3 left cannot hold a length, so the result is 7.
size_t StartCodeConverter::MeasureWholeUnits(ByteView piece, uint64_t rest) const {
  size_t whole = 0;
  do {
    const ByteView left = piece.subspan(whole);
    uint64_t unit_size = rest - whole;
    if (left.size() >= length_size_) {
      const uint64_t length = LoadBigEndianU32(left.data(), length_size_);
      // A length too large for the sample is cut to what remains of it, so a damaged one cannot
      // ask for bytes that never come.
      unit_size = std::min(unit_size, length_size_ + length);
    }
    if (unit_size > left.size()) break;
    whole += static_cast<size_t>(unit_size);
  } while (piece.size() - whole > length_size_);
  return whole;
}

// Calls `visit(offset of the length, payload)`, and returns where the bytes behind the units begin.
template <class Visit>
size_t StartCodeConverter::ForEachUnit(ByteView units, Visit visit) const {
  size_t at = 0;
  while (units.size() - at >= length_size_) {
    const size_t length = LoadBigEndianU32(&units[at], length_size_);
    const ByteView behind = units.subspan(at + length_size_);
    // A nonzero length with nothing behind it is no unit, and its bytes are left to the caller.
    if (behind.empty() && length != 0) break;
    const ByteView payload = behind.first(std::min(length, behind.size()));
    visit(at, payload);
    at += length_size_ + payload.size();
  }
  return at;
}

void StartCodeConverter::ReplaceNalLengthsWithStartCodes(std::span<uint8_t> units) const {
  // Writing over the length is harmless here, as ForEachUnit has read it and fixed the payload
  // before it calls back.
  ForEachUnit(units, [&](size_t at, ByteView /*payload*/) {
    std::ranges::copy(kStartCode, units.begin() + static_cast<ptrdiff_t>(at));
  });
}

ByteView StartCodeConverter::CopyWithStartCodes(ByteView units, size_t start_code_size) {
  const auto append = [this](ByteView bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  };
  buffer_.clear();
  const size_t end = ForEachUnit(units, [&](size_t /*at*/, ByteView payload) {
    append(ByteView(kStartCode).last(start_code_size));
    append(payload);
  });
  append(units.subspan(end));
  // The buffer is empty only if `units` was.
  return buffer_.empty() ? units : ByteView(buffer_);
}

ByteView StartCodeConverter::ConvertNalUnitsToAnnexB(std::span<uint8_t> units, bool is_shared) {
  if (is_shared || length_size_ != kStartCode.size()) {
    return CopyWithStartCodes(units, kStartCode.size());
  }
  ReplaceNalLengthsWithStartCodes(units);
  return units;
}

ByteView StartCodeConverter::ConvertCopy(ByteView units) {
  return CopyWithStartCodes(units,
                            length_size_ < kShortStartCodeSize ? kStartCode.size() : length_size_);
}
