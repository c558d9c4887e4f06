#pragma once

#include <vector>

#include "demux/app_memory.h"

// An array that grows at its end a block at a time. Unlike a vector it neither needs its size in
// advance nor moves its elements, so that each byte of it is written once.
template <class T>
class BlockArray {
 public:
  explicit BlockArray(const AppAllocator<T>& allocator) : allocator_(allocator) {}

  uint32_t size() const { return size_; }
  const T& operator[](uint32_t index) const {
    return blocks_[index / kBlockSize][index % kBlockSize];
  }

  void push_back(const T& element) {
    if (size_ == capacity_) [[unlikely]]
      Grow();
    blocks_[size_ / kBlockSize][size_ % kBlockSize] = element;
    ++size_;
  }
  void clear() { size_ = 0; }  // Keeps the blocks.

  const AppAllocator<T>& get_allocator() const { return allocator_; }

 private:
  static constexpr uint32_t kBlockSize = 4096;
  static constexpr uint32_t kSmallestSize = kBlockSize / 64;

  // Only the first block starts small, for the sake of short tracks.
  void Grow() {
    if (capacity_ == 0 || capacity_ >= kBlockSize) {
      if (capacity_ + kBlockSize < capacity_) throw std::bad_alloc();
      blocks_.emplace_back(capacity_ == 0 ? kSmallestSize : kBlockSize, allocator_);
      capacity_ += static_cast<uint32_t>(blocks_.back().size());
    } else {
      blocks_.front().resize(4 * capacity_);
      capacity_ *= 4;
    }
  }

  AppAllocator<T> allocator_;
  std::vector<AppVector<T>> blocks_;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};
