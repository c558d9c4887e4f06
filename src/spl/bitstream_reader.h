#pragma once

#include <cstdint>

#include "spl/bytes.h"

namespace SPL {

// Reads bit fields, most significant bit first, from bytes that the caller keeps alive.
//
// Reading past the data is not an error: it sets a sticky overrun flag, after which fields read as
// 1 and Exp-Golomb codes as 0. Look at the flag before a value drives a loop, and once at the end.
class BitstreamReader {
 public:
  // With the option, the 03 of every 00 00 03 is dropped (ITU-T H.264, 7.4.1; H.265, 7.4.2).
  explicit BitstreamReader(bool remove_emulation_prevention = false)
      : remove_emulation_prevention_(remove_emulation_prevention) {}
  explicit BitstreamReader(ByteView data, bool remove_emulation_prevention = false)
      : BitstreamReader(remove_emulation_prevention) {
    Init(data);
  }

  void Init(ByteView data);
  void SetBuffer(const uint8_t* data, size_t size) { Init({data, data ? size : 0}); }

  uint32_t PeekBits(uint32_t count);  // Up to 32.
  void Advance(uint32_t count);       // Up to 32.
  void SkipBits(uint64_t count);
  uint32_t ReadBits(uint32_t count);  // More than 32 are skipped; the value is then the first 32.
  uint32_t GetBits(int64_t count) { return ReadBits(static_cast<uint32_t>(count)); }
  uint32_t ReadBit() { return ReadBits(1); }
  bool ReadFlag() { return ReadBit() != 0; }
  uint32_t ReadUE();  // 2^32 - 1, which no code stands for, if the code is too long.
  int32_t ReadSE();

  bool IsOverrun() const { return overrun_; }
  int32_t GetBitsLeft() const { return bits_left_; }
  int32_t GetBytesFetched() const { return static_cast<int32_t>(fetched_); }

 private:
  uint32_t LoadWord();
  void SkipEmulationPrevention();

  ByteView data_;
  size_t fetched_ = 0;
  uint64_t window_ = 0;        // The word being read, above the word that follows it.
  uint32_t bit_position_ = 0;  // Bits of the upper word that are used up.
  int32_t bits_left_ = 0;
  bool overrun_ = false;
  bool remove_emulation_prevention_;
};

}  // namespace SPL
