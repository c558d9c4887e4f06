#pragma once

#include <concepts>
#include <cstdint>

#include "io/status.h"
#include "spl/bitstream_reader.h"

// A bit reader for box payloads. Once a read has passed the end, every read gives kMalformed.
class CBitStreamReader {
 public:
  CBitStreamReader() = default;
  explicit CBitStreamReader(ByteView data) { Init(data); }

  void Init(ByteView data) {
    bits_ = SPL::BitstreamReader(data);
    bit_count_ = bits_.GetBitsLeft();
  }
  uint32_t GetBytesLeft() const { return bits_.GetBitsLeft() / 8; }
  uint32_t GetBytesRead() const { return (bit_count_ - bits_.GetBitsLeft()) / 8; }

  // For a run of fields, with one look at the status behind them.
  uint32_t GetBits(uint32_t count) { return bits_.ReadBits(count); }
  Status GetStatus() const { return bits_.IsOverrun() ? Status::kMalformed : Status::kOk; }

  Status SkipBytes(uint32_t count) {
    bits_.SkipBits(uint64_t{8} * count);
    return GetStatus();
  }
  template <std::unsigned_integral T>
  Status ReadBits(uint32_t count, T& value) {
    value = static_cast<T>(GetBits(count));
    return GetStatus();
  }
  Status ReadU8(uint8_t& value) { return ReadBits(8, value); }
  Status ReadU16(uint16_t& value) { return ReadBits(16, value); }
  Status ReadU24(uint32_t& value) { return ReadBits(24, value); }
  Status ReadU32(uint32_t& value) { return ReadBits(32, value); }
  Status ReadU64(uint64_t& value) {
    value = uint64_t{GetBits(32)} << 32;
    value |= GetBits(32);
    return GetStatus();
  }

 private:
  SPL::BitstreamReader bits_;
  int32_t bit_count_ = 0;
};
