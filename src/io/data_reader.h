#pragma once

#include <cstdint>
#include <span>

#include "io/status.h"

// The way of a byte stream to data that it does not hold.
class IMP4DataReader {
 public:
  virtual uint64_t GetSize() const = 0;

  // Copies bytes from `position` on. Success may deliver fewer than `buffer` holds, and none where
  // the data ends, which may be in front of the size that GetSize gave.
  virtual Status ReadAt(std::span<uint8_t> buffer, uint64_t position, size_t& got) = 0;

  virtual Status Seek(uint64_t position) = 0;

 protected:
  ~IMP4DataReader() = default;
};
