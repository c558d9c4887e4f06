/*
 * Serves bit fields from a 64-bit window that holds the current word and the next. A field of up
 * to 32 bits can start at any of the upper 32 bits and still lie within the window, so one refill
 * per step is enough.
 */
#include "spl/bitstream_reader.h"

#include <algorithm>
#include <limits>

namespace SPL {
namespace {

constexpr uint32_t kWordBits = 32;
constexpr size_t kMaxBytes = std::numeric_limits<int32_t>::max() / 8;

}  // namespace

void BitstreamReader::Init(ByteView data) {
  bits_left_ = 0;
  if (data.empty()) return;
  data_ = data.first(std::min(data.size(), kMaxBytes));
  fetched_ = 0;
  bit_position_ = 0;
  overrun_ = false;
  // Must precede the loads, which subtract the emulation prevention bytes they drop.
  bits_left_ = static_cast<int32_t>(8 * data_.size());
  window_ = uint64_t{LoadWord()} << kWordBits;
  window_ |= LoadWord();
}

uint32_t BitstreamReader::PeekBits(uint32_t count) {
  if (count == 0) return 0;
  if (overrun_ || count > static_cast<uint32_t>(bits_left_)) {
    overrun_ = true;
    // The 1 also ends the loop over leading zeros in ReadUE.
    return 1;
  }
  return static_cast<uint32_t>(window_ << bit_position_ >> (64 - std::min(count, kWordBits)));
}

void BitstreamReader::Advance(uint32_t count) {
  if (overrun_ || count > static_cast<uint32_t>(bits_left_)) {
    overrun_ = true;
    bits_left_ = 0;
    return;
  }
  bits_left_ -= static_cast<int32_t>(count);
  bit_position_ += count;
  if (bit_position_ >= kWordBits) {
    bit_position_ -= kWordBits;
    window_ = window_ << kWordBits | LoadWord();
  }
}

void BitstreamReader::SkipBits(uint64_t count) {
  // Stopping at an overrun keeps a huge count from looping on.
  for (; count > kWordBits && !overrun_; count -= kWordBits) Advance(kWordBits);
  Advance(static_cast<uint32_t>(count));
}

uint32_t BitstreamReader::ReadBits(uint32_t count) {
  const uint32_t value = PeekBits(count);
  SkipBits(count);
  return value;
}

uint32_t BitstreamReader::ReadUE() {
  uint32_t zeros = 0;
  while (ReadBit() == 0) ++zeros;
  const uint32_t suffix = ReadBits(zeros);
  // For 00101, two zeros and the suffix 01 give 3 + 1 = 4.
  return zeros < kWordBits ? (1u << zeros) - 1 + suffix : std::numeric_limits<uint32_t>::max();
}

int32_t BitstreamReader::ReadSE() {
  const int64_t code = ReadUE();
  if (code % 2 == 0) return static_cast<int32_t>(-code / 2);
  // Codes 1, 2, 3 and 4 give 1, -1, 2 and -2. The largest code would give 2^31 and is clamped.
  return static_cast<int32_t>(
      std::min<int64_t>((code + 1) / 2, std::numeric_limits<int32_t>::max()));
}

uint32_t BitstreamReader::LoadWord() {
  uint32_t word = 0;
  for (int shift = 24; shift >= 0 && fetched_ < data_.size(); shift -= 8) {
    word |= uint32_t{data_[fetched_++]} << shift;
    if (remove_emulation_prevention_) SkipEmulationPrevention();
  }
  return word;
}

void BitstreamReader::SkipEmulationPrevention() {
  if (fetched_ < 2 || fetched_ == data_.size()) return;
  if (LoadBigEndianU32(&data_[fetched_ - 2], 3) != 0x000003) return;
  ++fetched_;
  // Init counted the dropped byte among the bits left.
  bits_left_ -= 8;
}

}  // namespace SPL
