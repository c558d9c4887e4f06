#pragma once

#include <cstdint>
#include <span>

#include "spl/bytes.h"

namespace SPL {

// Writes bit fields, most significant bit first, into a buffer that the caller owns. What does not
// fit is dropped and sets a sticky overflow flag.
class BitstreamWriter {
 public:
  BitstreamWriter() = default;
  explicit BitstreamWriter(std::span<uint8_t> buffer) : buffer_(buffer) {}

  void Init(std::span<uint8_t> buffer) { *this = BitstreamWriter(buffer); }
  void Reset() { Init(buffer_); }

  // These start at the first bit of the current byte.
  void PutByte(uint8_t value) { PutBytes({&value, 1}); }
  void PutBytes(ByteView data);
  void PutU16(uint16_t value);
  void Fill(uint8_t value, uint64_t count);

  // Writes the low `count` bits of `value` and leaves the bits around them alone.
  void PutBits(uint64_t value, uint8_t count);

  void SkipBytes(uint64_t count) { Take(count); }
  void SkipBits(uint64_t count);
  size_t GetPosition() const { return position_; }
  void SetPosition(uint64_t position);
  bool IsOverflow() const { return overflow_; }

 private:
  // Moves over the next `count` bytes and returns those of them that exist.
  std::span<uint8_t> Take(uint64_t count);

  std::span<uint8_t> buffer_;
  size_t position_ = 0;
  uint32_t bit_position_ = 0;
  bool overflow_ = false;
};

}  // namespace SPL
