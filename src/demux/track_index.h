#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "demux/app_memory.h"
#include "demux/block_array.h"

// One sample, or one chunk of uncompressed audio. Opening a long file costs what its index takes in
// memory, so whatever can be derived is left to TrackIndex and TrackSearch.
struct SampleIndexEntry {
  uint64_t GetEnd() const { return offset + size; }

  // File order. An empty sample comes before the one that begins at the same offset.
  uint64_t GetSortKey() const { return uint64_t{offset} << 1 | (size != 0 ? 1 : 0); }

  uint64_t offset : 63;
  uint64_t is_key_frame : 1;
  int64_t start_units;  // Of the track's time scale, before TrackIndex::ShiftTimes.
  uint32_t size;
  uint32_t duration_units;  // For a chunk, also the number of its frames.
};

// The samples of one track. A sample's "number" is its place in decoding order, and its "position"
// its place in file order; both count from 0.
class TrackIndex {
 public:
  // What the samples that come from the sample tables, and not from fragments, are like.
  struct Tables {
    uint32_t count = 0;
    uint64_t bytes = 0;
    uint64_t duration_units = 0;
    bool is_by_chunk = false;
    bool has_composition_offsets = false;
  };

  // `time_scale` is not 0.
  TrackIndex(uint32_t track_id, uint32_t time_scale, const AppAllocator<uint8_t>& allocator);

  // The next sample is decoded at this time, instead of when the last one ends.
  void SetDecodeTime(uint64_t units) { decode_time_ = units; }
  // The next sample begins a track fragment whose "tfdt" gives it this decoding time (ISO/IEC
  // 14496-12, 8.8.12). The first such fragment stays where it begins, and later ones are placed at
  // the distance that their "tfdt" has from its own, unless that is not after the decoding time of
  // the last sample.
  void PlaceFragment(uint64_t base_media_decode_time);
  // The samples from here on have this sample description.
  void UseDescription(uint32_t index) {
    if (index != description_index_) AddDescriptionRun(index);
  }
  void Append(uint64_t offset, uint32_t size, uint32_t duration, int32_t composition_offset,
              bool is_key_frame);
  void EndTables(bool is_by_chunk, bool has_composition_offsets);
  void ShiftTimes(int64_t units) { shift_ = static_cast<uint64_t>(units); }
  // Establishes the file order, once all samples are there.
  void SortSampleIndex();
  // Forgets the samples, but not the time.
  void Clear();

  uint32_t GetTrackId() const { return track_id_; }
  uint32_t GetCount() const { return entries_.size(); }
  const Tables& GetTables() const { return tables_; }
  AppAllocator<uint8_t> GetAllocator() const { return entries_.get_allocator(); }

  const SampleIndexEntry& operator[](uint32_t number) const { return entries_[number]; }
  uint32_t GetDescriptionIndex(uint32_t number) const;
  template <std::integral Units>
  double ToSeconds(Units units) const {
    return static_cast<double>(units) / time_scale_;
  }
  double GetStartSeconds(const SampleIndexEntry& entry) const {
    return ToSeconds(static_cast<int64_t>(static_cast<uint64_t>(entry.start_units) + shift_));
  }
  double GetDurationSeconds(const SampleIndexEntry& entry) const {
    return ToSeconds(entry.duration_units);
  }
  // Exactly where the next sample starts, which the sum of the two above need not be.
  double GetEndSeconds(const SampleIndexEntry& entry) const {
    const uint64_t end = static_cast<uint64_t>(entry.start_units) + entry.duration_units;
    return ToSeconds(static_cast<int64_t>(end + shift_));
  }

  bool IsInFileOrder() const { return is_in_file_order_; }
  uint32_t GetNumberAt(uint32_t position) const {
    return is_in_file_order_ ? position : file_order_[position];
  }
  const SampleIndexEntry& GetEntryAt(uint32_t position) const {
    return entries_[GetNumberAt(position)];
  }
  uint32_t GetPositionOf(uint32_t number) const;
  // The position of the first sample whose sort key is at least `key`.
  uint32_t FindPosition(uint64_t key) const;

  uint64_t GetSampleCount() const;  // The frames of a chunk count one by one.
  uint64_t GetTotalBytes() const { return total_bytes_; }
  uint32_t GetLargestSample() const { return largest_sample_; }
  uint64_t GetEndOffset() const { return end_offset_; }
  // From the decoding time of the first sample to the end of the last, gaps included.
  double GetTotalSeconds() const { return ToSeconds(total_units_); }
  double GetAverageSeconds() const;
  uint32_t GetAverageBitRate() const;

 private:
  // Beyond any file, and far enough from the limit that no size or window can wrap around.
  static constexpr uint64_t kFarOffset = uint64_t{1} << 62;

  struct DescriptionRun {
    uint32_t first_number;
    uint32_t index;
  };

  // Where the first fragment with a "tfdt" begins, by that box and on the track's time line.
  struct FragmentOrigin {
    uint64_t base_media_decode_time;
    uint64_t decode_time;
  };

  void AddDescriptionRun(uint32_t index);

  uint32_t track_id_;
  uint32_t time_scale_;
  BlockArray<SampleIndexEntry> entries_;
  AppVector<uint32_t> file_order_;  // Only for a track that is not stored in decoding order.
  AppVector<DescriptionRun> descriptions_;
  Tables tables_;
  uint32_t description_index_ = 0;
  bool is_in_file_order_ = true;

  // Times are unsigned while they are summed, so that a hostile file wraps them around harmlessly.
  uint64_t decode_time_ = 0;
  uint64_t last_decode_time_ = 0;  // Of the last sample, if there is one.
  uint64_t shift_ = 0;
  uint64_t total_units_ = 0;
  // How far a placed fragment has moved the decoding time, which may be back; the total takes it
  // with the next sample, so that a fragment without samples leaves it as it is.
  uint64_t pending_gap_units_ = 0;
  std::optional<FragmentOrigin> fragment_origin_;

  uint64_t total_bytes_ = 0;
  uint64_t end_offset_ = 0;
  uint64_t last_sort_key_ = 0;
  uint32_t largest_sample_ = 0;
};

inline void TrackIndex::Append(uint64_t offset, uint32_t size, uint32_t duration,
                               int32_t composition_offset, bool is_key_frame) {
  const SampleIndexEntry entry = {
      .offset = std::min(offset, kFarOffset),
      .is_key_frame = is_key_frame,
      .start_units = static_cast<int64_t>(decode_time_ + static_cast<uint64_t>(composition_offset)),
      .size = size,
      .duration_units = duration};
  entries_.push_back(entry);
  last_decode_time_ = decode_time_;
  decode_time_ += duration;
  total_units_ += duration + std::exchange(pending_gap_units_, 0);
  total_bytes_ += size;
  largest_sample_ = std::max(largest_sample_, size);
  end_offset_ = std::max(end_offset_, entry.GetEnd());
  if (entry.GetSortKey() < last_sort_key_) is_in_file_order_ = false;
  last_sort_key_ = entry.GetSortKey();
}
