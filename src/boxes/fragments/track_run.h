#pragma once

#include <vector>

#include "boxes/field_atom.h"

// One sample of a run. A field that the run does not carry is 0.
struct TrackRunEntry {
  uint32_t sample_duration = 0;
  uint32_t sample_size = 0;
  uint32_t sample_flags = 0;
  int32_t sample_composition_time_offset = 0;  // Signed in every version of the box.

  bool operator==(const TrackRunEntry&) const = default;
};

// "trun" (ISO/IEC 14496-12, 8.8.8): samples that follow one another in the media data.
//
// A run without per-sample fields takes no memory, and so nothing bounds its sample count.
class CTrackFragmentRunAtom final : public CMP4FullAtom {
 public:
  static constexpr uint32_t kDataOffsetPresent = 0x01;
  static constexpr uint32_t kFirstSampleFlagsPresent = 0x04;
  static constexpr uint32_t kSampleDurationPresent = 0x100;
  static constexpr uint32_t kSampleSizePresent = 0x200;
  static constexpr uint32_t kSampleFlagsPresent = 0x400;
  static constexpr uint32_t kCompositionOffsetPresent = 0x800;

  CTrackFragmentRunAtom() : CMP4FullAtom("trun"_4cc) {}

  bool HasDataOffset() const { return HasFlag(kDataOffsetPresent); }
  int32_t GetDataOffset() const { return data_offset_; }
  void SetDataOffset(int32_t offset);
  uint32_t GetFirstSampleFlags() const { return first_sample_flags_; }
  void SetFirstSampleFlags(uint32_t flags);

  bool HasSampleDurations() const { return HasFlag(kSampleDurationPresent); }
  bool HasSampleSizes() const { return HasFlag(kSampleSizePresent); }
  bool HasSampleFlags() const { return HasFlag(kSampleFlagsPresent); }
  bool HasCompositionOffsets() const { return HasFlag(kCompositionOffsetPresent); }

  uint32_t GetSampleCount() const { return sample_count_; }
  // `index` is below the sample count.
  TrackRunEntry GetEntry(uint32_t index) const {
    TrackRunEntry entry = GetStoredEntry(index);
    if (index == 0 && first_sample_flags_ != 0) entry.sample_flags = first_sample_flags_;
    return entry;
  }
  uint64_t GetDataSize() const;  // The sum of the entries' sizes.

  void AddEntry(const TrackRunEntry& entry);
  // Chooses the per-sample fields to write. A duration or size that all samples share is left out,
  // for the track fragment to make it a default or to take that back with Unfold.
  void PrepareForWrite();
  // What PrepareForWrite has left out, or 0.
  uint32_t GetCommonDuration() const { return common_duration_; }
  uint32_t GetCommonSize() const { return common_size_; }
  // Has the per-sample field with this flag written after all, if the run holds values for it.
  void Unfold(uint32_t field) { SetFlag(stored_fields_ & field); }

 private:
  static constexpr uint32_t kSampleFields =
      kSampleDurationPresent | kSampleSizePresent | kSampleFlagsPresent | kCompositionOffsetPresent;

  TrackRunEntry GetStoredEntry(uint32_t index) const {
    size_t at = size_t{index} * words_per_sample_;
    const auto take = [&](uint32_t field) { return stored_fields_ & field ? words_[at++] : 0; };
    return {take(kSampleDurationPresent), take(kSampleSizePresent), take(kSampleFlagsPresent),
            static_cast<int32_t>(take(kCompositionOffsetPresent))};
  }
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  void SetStoredFields(uint32_t fields);
  void StoreAllFields();
  uint32_t Fold(uint32_t field, uint32_t TrackRunEntry::*value);
  bool HasNonZeroCompositionOffset() const;

  uint32_t sample_count_ = 0;
  int32_t data_offset_ = 0;
  uint32_t first_sample_flags_ = 0;
  uint32_t common_duration_ = 0;
  uint32_t common_size_ = 0;

  // Sample by sample, the fields that were read, or all four once an entry has been added.
  uint32_t stored_fields_ = 0;
  uint32_t words_per_sample_ = 0;
  std::vector<uint32_t> words_;
};

inline bool IsTrackRun(const CMP4BaseAtom* box) { return box && box->GetType() == "trun"_4cc; }
