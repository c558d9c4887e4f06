#pragma once

#include <cstdint>

#include "spl/bytes.h"

namespace SPL {

// The root of the byte buffers.
class BaseBuffer {};

// A linear buffer that is filled at its write pointer and emptied at its read pointer.
class BufferSequential : public BaseBuffer {
 public:
  explicit BufferSequential(uint32_t capacity = 0) : storage_(capacity) {}

  void Resize(uint32_t capacity);  // A new capacity loses the contents.
  void Grow(uint32_t capacity);    // Keeps the unread bytes, and so is never smaller than they are.
  void Clear() { *this = BufferSequential(); }
  void Reset() { read_ = write_ = 0; }
  void Compact();
  bool Erase(const uint8_t* at, int64_t count);

  uint32_t GetCapacity() const { return static_cast<uint32_t>(storage_.size()); }
  const uint8_t* GetReadPtr() const { return storage_.data() + read_; }
  uint32_t GetAvailable() const { return write_ - read_; }
  uint32_t Consume(int32_t count);  // A negative count steps back.

  uint8_t* GetWritePtr() { return storage_.data() + write_; }
  uint32_t GetFreeSpace() const { return GetCapacity() - write_; }
  uint32_t Commit(uint32_t count);

 private:
  Bytes storage_;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
};

}  // namespace SPL
