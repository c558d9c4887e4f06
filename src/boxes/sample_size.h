#pragma once

#include <vector>

#include "boxes/field_atom.h"

// "stsz" (ISO/IEC 14496-12, 8.7.3.2): one size for all samples, or the size of each.
class CMP4SampleSizeAtom final : public CMP4FullAtom {
 public:
  CMP4SampleSizeAtom() : CMP4FullAtom("stsz"_4cc) {}

  uint32_t GetSampleCount() const { return sample_count_; }
  uint32_t GetConstantSize() const { return constant_size_; }  // 0 if the sizes are listed.

  // The size of `sample`, and its offset in the chunk that begins with `first_in_chunk`. Samples
  // count from 1.
  Status GetSampleSize(uint32_t sample, uint32_t first_in_chunk, uint64_t& offset_in_chunk,
                       uint32_t& size) {
    offset_in_chunk = 0;
    if (sample > GetKnownSizeCount()) return Status::kInvalidArgument;
    if (first_in_chunk == 0 || first_in_chunk > sample) return Status::kNotFound;
    if (constant_size_ != 0) {
      size = constant_size_;
      offset_in_chunk = uint64_t{sample - first_in_chunk} * constant_size_;
      return Status::kOk;
    }
    if (sample != first_in_chunk) {
      const bool follows = sample - 1 == last_.sample && first_in_chunk == last_.first_in_chunk;
      offset_in_chunk = follows ? last_.end_in_chunk : SumSizes(first_in_chunk, sample);
    }
    size = sizes_[sample - 1];
    last_ = {sample, first_in_chunk, offset_in_chunk + size};
    return Status::kOk;
  }

  // Adds `count` samples, under one constant size for as long as all samples agree on it.
  void AddSampleSize(uint32_t size, uint32_t count = 1);
  // Adds a sample to the list of sizes and returns its number.
  uint32_t AppendSampleSize(uint32_t size);
  // Adds samples of the constant size. Without one, the box can no longer be written.
  void AddSampleCount(uint32_t count) { sample_count_ += count; }
  // Chooses between a constant size and a list. Sizes that differ stay listed.
  void SetUniformSize(bool uniform);
  void Clear();

 private:
  struct ServedSample {
    uint32_t sample = 0;
    uint32_t first_in_chunk = 0;
    uint64_t end_in_chunk = 0;
  };

  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  size_t GetKnownSizeCount() const { return constant_size_ != 0 ? sample_count_ : sizes_.size(); }
  uint64_t SumSizes(uint32_t first, uint32_t end);

  uint32_t constant_size_ = 0;
  uint32_t sample_count_ = 0;
  std::vector<uint32_t> sizes_;

  ServedSample last_;
  std::vector<uint64_t> bytes_before_;  // Of each sample; filled only by queries out of order.
};
