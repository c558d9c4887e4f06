#include "boxes/sample_size.h"

#include <algorithm>
#include <functional>
#include <utility>

void CMP4SampleSizeAtom::AddSampleSize(uint32_t size, uint32_t count) {
  if (sample_count_ == 0) constant_size_ = size;
  if (size == 0 || size != constant_size_) {
    SetUniformSize(false);
    sizes_.insert(sizes_.end(), count, size);
  }
  AddSampleCount(count);
}

uint32_t CMP4SampleSizeAtom::AppendSampleSize(uint32_t size) {
  SetUniformSize(false);
  sizes_.push_back(size);
  return ++sample_count_;
}

void CMP4SampleSizeAtom::SetUniformSize(bool uniform) {
  if (!uniform) {
    if (constant_size_ != 0) sizes_.assign(sample_count_, std::exchange(constant_size_, 0));
    return;
  }
  const bool all_equal = std::ranges::adjacent_find(sizes_, std::not_equal_to()) == sizes_.end();
  // A constant size of 0 would announce a list.
  if (sizes_.empty() || !all_equal || sizes_.front() == 0) return;
  constant_size_ = sizes_.front();
  sizes_.clear();
}

void CMP4SampleSizeAtom::Clear() {
  constant_size_ = 0;
  sample_count_ = 0;
  sizes_.clear();
  last_ = {};
  bytes_before_.clear();
}

void CMP4SampleSizeAtom::ReadFields(BoxReader& in) {
  Clear();
  in(constant_size_, sample_count_);
  if (constant_size_ != 0) return;
  in.Table(sizes_, sample_count_);
  // The count of a table that is cut off is backed by nothing.
  sample_count_ = static_cast<uint32_t>(sizes_.size());
}

void CMP4SampleSizeAtom::WriteFields(BoxWriter& out) {
  if (GetKnownSizeCount() != sample_count_) out.Check(Status::kSizeMismatch);
  out(constant_size_, sample_count_);
  out.Table(sizes_);
}

uint64_t CMP4SampleSizeAtom::SumSizes(uint32_t first, uint32_t end) {
  if (bytes_before_.empty()) bytes_before_.push_back(0);
  while (bytes_before_.size() < end) {
    bytes_before_.push_back(bytes_before_.back() + sizes_[bytes_before_.size() - 1]);
  }
  return bytes_before_[end - 1] - bytes_before_[first - 1];
}
