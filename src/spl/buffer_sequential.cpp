/*
 * Moves bytes through one linear block of storage in which the read index never passes the write
 * index. Commit advances the write index and Consume the read index, while Compact slides the
 * unread bytes to the front to win back space.
 */
#include "spl/buffer_sequential.h"

#include <algorithm>
#include <functional>

namespace SPL {

void BufferSequential::Resize(uint32_t capacity) {
  if (capacity != GetCapacity()) *this = BufferSequential(capacity);
}

void BufferSequential::Grow(uint32_t capacity) {
  Compact();
  // Compact has made write_ the count of unread bytes, so it is the smallest size that loses none.
  storage_.resize(std::max(capacity, write_));
}

void BufferSequential::Compact() {
  std::shift_left(storage_.begin(), storage_.begin() + write_, read_);
  write_ -= read_;
  read_ = 0;
}

bool BufferSequential::Erase(const uint8_t* at, int64_t count) {
  const uint8_t* end = GetWritePtr();
  const std::less<> before;
  if (before(at, GetReadPtr()) || before(end, at) || count < 0 || count > end - at) return false;
  // Slides down the tail behind the erased bytes: erasing 2 at B in ABCDE leaves ADE.
  std::shift_left(GetWritePtr() - (end - at), GetWritePtr(), static_cast<ptrdiff_t>(count));
  write_ -= static_cast<uint32_t>(count);
  return true;
}

uint32_t BufferSequential::Consume(int32_t count) {
  if (count <= 0) {
    const uint32_t back = 0u - static_cast<uint32_t>(count);
    read_ -= std::min(back, read_);
    return back;
  }
  const uint32_t taken = std::min(static_cast<uint32_t>(count), GetAvailable());
  read_ += taken;
  return taken;
}

uint32_t BufferSequential::Commit(uint32_t count) {
  const uint32_t taken = std::min(count, GetFreeSpace());
  write_ += taken;
  return taken;
}

}  // namespace SPL
