/*
 * Writes bytes and bits through one bounded step, Take, which keeps the position within the buffer
 * and records overflow.
 */
#include "spl/bitstream_writer.h"

#include <algorithm>
#include <array>

namespace SPL {

void BitstreamWriter::PutBytes(ByteView data) {
  const std::span<uint8_t> room = Take(data.size());
  std::copy_n(data.begin(), room.size(), room.begin());
  // A partly written byte is overwritten from its first bit, so the bit position starts afresh.
  bit_position_ = 0;
}

void BitstreamWriter::PutU16(uint16_t value) {
  std::array<uint8_t, 2> bytes{};
  StoreBigEndian(bytes, value);
  PutBytes(bytes);
}

void BitstreamWriter::Fill(uint8_t value, uint64_t count) {
  std::ranges::fill(Take(count), value);
  bit_position_ = 0;
}

void BitstreamWriter::PutBits(uint64_t value, uint8_t count) {
  while (count-- > 0) {
    if (position_ == buffer_.size()) {
      overflow_ = true;
      return;
    }
    const uint32_t mask = 0x80u >> bit_position_;
    // Bits beyond the 64 of `value` are written as 0, since shifting that far is undefined.
    const bool bit = count < 64 && (value >> count & 1) != 0;
    buffer_[position_] = bit ? buffer_[position_] | mask : buffer_[position_] & ~mask;
    SkipBits(1);
  }
}

void BitstreamWriter::SkipBits(uint64_t count) {
  // From bit 3, skipping 13 gives 3 + 5 = 8 here, so two bytes are taken and the bit position
  // becomes 0.
  const uint32_t bits = bit_position_ + count % 8;
  Take(count / 8 + bits / 8);
  bit_position_ = bits % 8;
}

void BitstreamWriter::SetPosition(uint64_t position) {
  position_ = 0;
  bit_position_ = 0;
  Take(position);
}

std::span<uint8_t> BitstreamWriter::Take(uint64_t count) {
  const size_t start = position_;
  const size_t taken = std::min<uint64_t>(count, buffer_.size() - start);
  overflow_ |= taken < count;
  position_ += taken;
  return buffer_.subspan(start, taken);
}

}  // namespace SPL
