/*
 * Keeps a track's samples in decoding order and answers questions about their places, descriptions
 * and totals. Samples arrive through Append, those of the sample tables first; EndTables then
 * marks where they stop, and fragments may follow. Once all are there, SortSampleIndex must run
 * before positions are asked for, because an index out of file order answers them from
 * `file_order_`.
 */
#include "demux/track_index.h"

#include <limits>
#include <numeric>

#include "demux/bisect.h"
#include "spl/saturate.h"

namespace {

// The latest decoding time that a start can hold.
constexpr auto kLatestTime = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// `time` moved by `to` - `from`; nothing if that lies before 0 or after kLatestTime.
std::optional<uint64_t> MoveTime(uint64_t time, uint64_t from, uint64_t to) {
  // Unsigned subtraction would wrap, so each direction has its own check. With `from` 1000 and
  // `to` 200, a time of 1500 becomes 700 and 900 becomes 100, while 700 has no place.
  uint64_t moved = 0;
  if (time >= from) {
    if (time - from > std::numeric_limits<uint64_t>::max() - to) return std::nullopt;
    moved = to + (time - from);
  } else {
    if (from - time > to) return std::nullopt;
    moved = to - (from - time);
  }
  return moved <= kLatestTime ? std::optional(moved) : std::nullopt;
}

}  // namespace

TrackIndex::TrackIndex(uint32_t track_id, uint32_t time_scale,
                       const AppAllocator<uint8_t>& allocator)
    : track_id_(track_id),
      time_scale_(time_scale),
      entries_(allocator),
      file_order_(allocator),
      descriptions_(allocator) {}

// A run covers the samples from its first number up to the next run. If no sample came between two
// runs, both have the same first number, and GetDescriptionIndex picks the later.
void TrackIndex::AddDescriptionRun(uint32_t index) {
  descriptions_.push_back({GetCount(), index});
  description_index_ = index;
}

// A muxer that writes each fragment before the next sample is known gives its last sample a guessed
// duration, and puts the true time into the next "tfdt". One that writes 0 in every "tfdt", or a
// time that goes back, is not followed.
void TrackIndex::PlaceFragment(uint64_t base_media_decode_time) {
  if (!fragment_origin_) {
    fragment_origin_ = {base_media_decode_time, decode_time_};
    return;
  }
  const std::optional<uint64_t> time =
      MoveTime(base_media_decode_time, fragment_origin_->base_media_decode_time,
               fragment_origin_->decode_time);
  if (!time || (GetCount() != 0 && *time <= last_decode_time_)) return;
  // A move back wraps: going from 1000 to 900 adds 2^64 - 100, which takes 100 off the total when
  // the next sample is appended.
  pending_gap_units_ += *time - decode_time_;
  decode_time_ = *time;
}

void TrackIndex::EndTables(bool is_by_chunk, bool has_composition_offsets) {
  tables_ = {GetCount(), total_bytes_, total_units_, is_by_chunk, has_composition_offsets};
}

void TrackIndex::SortSampleIndex() {
  if (is_in_file_order_) return;
  file_order_.resize(entries_.size());
  std::iota(file_order_.begin(), file_order_.end(), 0);
  // Stable, so samples with equal keys stay in order of number, which GetPositionOf counts on when
  // it compares pairs.
  std::ranges::stable_sort(file_order_, {},
                           [this](uint32_t number) { return entries_[number].GetSortKey(); });
}

void TrackIndex::Clear() {
  entries_.clear();
  file_order_.clear();
  descriptions_.clear();
  tables_ = {};
  description_index_ = 0;
  is_in_file_order_ = true;
  total_units_ = pending_gap_units_ = total_bytes_ = end_offset_ = last_sort_key_ = 0;
  largest_sample_ = 0;
}

uint32_t TrackIndex::GetDescriptionIndex(uint32_t number) const {
  const auto next =
      std::ranges::upper_bound(descriptions_, number, {}, &DescriptionRun::first_number);
  return next == descriptions_.begin() ? 0 : std::prev(next)->index;
}

uint32_t TrackIndex::GetPositionOf(uint32_t number) const {
  if (is_in_file_order_) return number;
  const std::pair wanted(entries_[number].GetSortKey(), number);
  return Bisect(GetCount(), [&](uint32_t position) {
    return std::pair(GetEntryAt(position).GetSortKey(), GetNumberAt(position)) < wanted;
  });
}

uint32_t TrackIndex::FindPosition(uint64_t key) const {
  return Bisect(GetCount(),
                [&](uint32_t position) { return GetEntryAt(position).GetSortKey() < key; });
}

uint64_t TrackIndex::GetSampleCount() const {
  // For chunks, the units of the tables are frames. 3 chunks of 1024 frames and 2 samples from
  // fragments make 3072 + (5 - 3) = 3074.
  return tables_.is_by_chunk ? tables_.duration_units + (GetCount() - tables_.count) : GetCount();
}

double TrackIndex::GetAverageSeconds() const {
  return GetSampleCount() == 0 ? 0 : GetTotalSeconds() / static_cast<double>(GetSampleCount());
}

uint32_t TrackIndex::GetAverageBitRate() const {
  if (total_units_ == 0) return 0;
  return Saturate<uint32_t>(8 * static_cast<double>(total_bytes_) * time_scale_ /
                            static_cast<double>(total_units_));
}
