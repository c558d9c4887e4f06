/*
 * Finds samples by presentation rank, time, frame, end or key frame. Apart from the search by
 * frame, this works on tables of sample numbers, each built when first needed and then kept, so
 * the index has to be complete and its file order established before the first search. Ranks come
 * from the numbers sorted by start time, and the key frame searches share one ascending list.
 */
#include "demux/track_search.h"

#include <numeric>

#include "demux/bisect.h"

namespace {

// Further than any encoder moves a picture from its place.
constexpr size_t kMaxReordering = 64;

}  // namespace

// Fills a local table and stores it only when `fill` is done, so an exception leaves nothing half
// built. Later calls do not run `fill`, and what it captures counts only the first time.
template <class Fill>
const TrackSearch::Numbers& TrackSearch::BuildOnce(std::optional<Numbers>& table, Fill fill) {
  if (table) return *table;
  Numbers numbers(track_.GetAllocator());
  fill(numbers);
  return table.emplace(std::move(numbers));
}

// Stable. Presentation order is nearly decoding order, for which an insertion sort is linear.
void TrackSearch::SortByStart(Numbers& numbers) const {
  const auto start_of = [this](uint32_t number) { return track_[number].start_units; };
  for (size_t sorted = 1; sorted < numbers.size(); ++sorted) {
    const uint32_t number = numbers[sorted];
    const int64_t start = start_of(number);
    size_t at = sorted;
    for (; at > 0 && start < start_of(numbers[at - 1]); --at) numbers[at] = numbers[at - 1];
    numbers[at] = number;
    // A sample that moved this far shows an order for which insertion could take quadratic time.
    // Equal starts have kept their order up to here, so the stable sort gives the same result.
    if (sorted - at > kMaxReordering) {
      std::ranges::stable_sort(numbers, {}, start_of);
      return;
    }
  }
}

const TrackSearch::Numbers& TrackSearch::OrderByStartTime() {
  return BuildOnce(by_rank_, [this](Numbers& numbers) {
    numbers.resize(track_.GetTables().count);
    std::iota(numbers.begin(), numbers.end(), 0);
    SortByStart(numbers);
  });
}

const TrackSearch::Numbers& TrackSearch::GetTimeMap(bool field_pairs) {
  // Without fragments and in file order, positions are numbers, and the ranking serves as the map.
  if (!field_pairs && track_.IsInFileOrder() && track_.GetTables().count == track_.GetCount()) {
    return OrderByStartTime();
  }
  return BuildOnce(time_map_, [&](Numbers& numbers) {
    const uint32_t step = field_pairs ? 2 : 1;
    numbers.resize(track_.GetCount() / step);
    for (uint32_t i = 0; i < numbers.size(); ++i) {
      // A pair is entered by its second sample: 7 samples give the positions 1, 3 and 5, and the
      // unpaired last one is left out.
      numbers[i] = track_.GetNumberAt((i + 1) * step - 1);
    }
    SortByStart(numbers);
  });
}

const TrackSearch::Numbers& TrackSearch::GetKeyFrames() {
  return BuildOnce(key_frames_, [this](Numbers& numbers) {
    for (uint32_t number = 0; number < track_.GetCount(); ++number) {
      if (track_[number].is_key_frame) numbers.push_back(number);
    }
  });
}

uint32_t TrackSearch::GetSampleNumber(uint32_t number) {
  if (!IsRanked(number)) return number;
  return BuildOnce(ranks_, [this](Numbers& ranks) {
    const Numbers& by_rank = OrderByStartTime();
    ranks.resize(by_rank.size());
    // Inverts the ranking. Starts of 0, 3, 1 and 2 put the samples in the order 0, 2, 3, 1, so
    // their ranks are 0, 3, 1, 2.
    for (uint32_t rank = 0; rank < by_rank.size(); ++rank) ranks[by_rank[rank]] = rank;
  })[number];
}

std::optional<uint32_t> TrackSearch::FindSampleEntry(uint64_t sample_number) {
  if (sample_number >= track_.GetCount()) return std::nullopt;
  const auto number = static_cast<uint32_t>(sample_number);
  return IsRanked(number) ? OrderByStartTime()[number] : number;
}

uint64_t TrackSearch::GetFirstFrame(uint32_t number) const {
  const uint32_t chunk_count = track_.GetTables().count;
  if (number >= chunk_count) return track_.GetTables().duration_units + (number - chunk_count);
  return static_cast<uint64_t>(track_[number].start_units);
}

std::optional<uint32_t> TrackSearch::FindChunkOfFrame(uint64_t frame) const {
  if (frame >= track_.GetSampleCount()) return std::nullopt;
  // Bisect counts the chunks that begin at or before the frame, and the last of them holds it.
  // With chunks at 0, 1024 and 2048, frame 1500 counts two, which gives chunk 1.
  return Bisect(track_.GetCount(), [&](uint32_t n) { return GetFirstFrame(n) <= frame; }) - 1;
}

std::optional<uint32_t> TrackSearch::FindSampleByTime(double seconds, bool field_pairs) {
  const Numbers& map = GetTimeMap(field_pairs);
  if (map.empty()) return std::nullopt;
  const auto count = static_cast<uint32_t>(map.size());
  const auto start_at = [&](uint32_t at) { return track_.GetStartSeconds(track_[map[at]]); };
  // A time after the last start gives the last sample instead of none.
  uint32_t at =
      std::min(Bisect(count, [&](uint32_t i) { return start_at(i) < seconds; }), count - 1);
  // Of pictures that start together, the last in the file counts.
  if (const double start = start_at(at); at + 1 < count && start_at(at + 1) == start) {
    at = std::max(Bisect(count, [&](uint32_t i) { return start_at(i) <= start; }), 1u) - 1;
  }
  return map[at];
}

std::optional<uint32_t> TrackSearch::FindSampleEndingAfter(double seconds) {
  const Numbers& ends = BuildOnce(latest_ends_, [this](Numbers& numbers) {
    numbers.reserve(track_.GetCount());
    double latest = 0;
    for (uint32_t position = 0; position < track_.GetCount(); ++position) {
      const uint32_t number = track_.GetNumberAt(position);
      const double end = GetEndSeconds(number);
      // Only a sample that ends later than all before it in the file can be an answer. Of ends at
      // 4, 2, 3 and 6 the first and last stay, ascending, as partition_point requires.
      if (end > latest) numbers.push_back(number);
      latest = std::max(latest, end);
    }
  });
  const auto found = std::ranges::partition_point(
      ends, [&](uint32_t number) { return GetEndSeconds(number) <= seconds; });
  return found == ends.end() ? std::nullopt : std::optional(*found);
}

uint32_t TrackSearch::FindKeyFrameFor(uint32_t number) {
  const Numbers& keys = GetKeyFrames();
  auto key = std::ranges::upper_bound(keys, number);
  if (key == keys.begin()) return 0;
  --key;
  // A leading picture of an open group is shown before its key frame, and needs the group before.
  const bool is_leading = IsRanked(number) && track_[number].start_units < track_[*key].start_units;
  // With key frames 0 and 10, a ranked sample 11 that starts before sample 10 needs 0, and one
  // that starts after it needs 10.
  return is_leading && key != keys.begin() ? *std::prev(key) : *key;
}

std::optional<uint32_t> TrackSearch::FindPreviousKeyFrame(uint32_t number) {
  const Numbers& keys = GetKeyFrames();
  const auto next = std::ranges::lower_bound(keys, number);
  return next == keys.begin() ? std::nullopt : std::optional(*std::prev(next));
}

std::optional<uint32_t> TrackSearch::FindNextKeyFrame(uint32_t number) {
  const Numbers& keys = GetKeyFrames();
  // The bounds leave out `number` itself, here and in the search above: with key frames 0, 10 and
  // 20, sample 10 has 0 before it and 20 after it.
  const auto next = std::ranges::upper_bound(keys, number);
  return next == keys.end() ? std::nullopt : std::optional(*next);
}
