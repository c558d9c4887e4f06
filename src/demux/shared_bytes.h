#pragma once

#include <algorithm>
#include <cstdint>

#include "demux/track_index.h"

// Samples may share bytes, as nothing in ISO/IEC 14496-12 forbids, and each of them is delivered
// whole. A small file could have a great many samples share its bytes all the same, so the bytes
// delivered once more come to no more than 64 times the bytes walked over, and a MiB: more than any
// file that shares bytes for a purpose needs, and not so much that delivery would never end.
class SharedBytesAllowance {
 public:
  // Whether a sample may have `shared` bytes that earlier samples have had, `walked` bytes on from
  // where the walk began.
  bool Allows(uint64_t shared, uint64_t walked) const {
    constexpr uint64_t kBeyondAnyFile = uint64_t{1} << 56;
    if (walked >= kBeyondAnyFile) return true;
    const uint64_t limit = kAtFirst + walked * kPerByteWalked;
    return shared <= limit && shared_ <= limit - shared;
  }
  void Take(uint64_t shared) { shared_ += shared; }

 private:
  static constexpr uint64_t kPerByteWalked = 64;
  static constexpr uint64_t kAtFirst = 1 << 20;

  uint64_t shared_ = 0;
};

// The bytes of `entry` that lie in front of `offset`, where those before it have ended.
inline uint64_t GetSharedBytes(const SampleIndexEntry& entry, uint64_t offset) {
  return entry.offset < offset ? std::min(entry.GetEnd(), offset) - entry.offset : 0;
}
