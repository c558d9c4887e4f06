#pragma once

#include <optional>

#include "demux/track_index.h"

// Finds samples of one track in logarithmic time, and answers with their numbers in decoding order.
// Each table is built when it is first needed, so a file that is only played never pays for one.
class TrackSearch {
 public:
  explicit TrackSearch(const TrackIndex& track) : track_(track) {}

  const TrackIndex& GetTrack() const { return track_; }

  // A "sample number" is the rank in presentation order where the sample tables have composition
  // offsets, and otherwise the number in decoding order.
  uint32_t GetSampleNumber(uint32_t number);
  std::optional<uint32_t> FindSampleEntry(uint64_t sample_number);

  // For a track that is indexed by chunk.
  uint64_t GetFirstFrame(uint32_t number) const;
  std::optional<uint32_t> FindChunkOfFrame(uint64_t frame) const;

  // The earliest picture that starts at or after `seconds`, else the latest. Of `field_pairs`,
  // which is the same in every call, only the second field counts.
  std::optional<uint32_t> FindSampleByTime(double seconds, bool field_pairs);
  // The first sample in the file that ends after `seconds`.
  std::optional<uint32_t> FindSampleEndingAfter(double seconds);

  // The sample from which decoding must start to present this one.
  uint32_t FindKeyFrameFor(uint32_t number);
  std::optional<uint32_t> FindPreviousKeyFrame(uint32_t number);
  std::optional<uint32_t> FindNextKeyFrame(uint32_t number);

 private:
  using Numbers = AppVector<uint32_t>;

  bool IsRanked(uint64_t number) const {
    return track_.GetTables().has_composition_offsets && number < track_.GetTables().count;
  }
  double GetEndSeconds(uint32_t number) const { return track_.GetEndSeconds(track_[number]); }
  void SortByStart(Numbers& numbers) const;

  template <class Fill>
  const Numbers& BuildOnce(std::optional<Numbers>& table, Fill fill);
  const Numbers& OrderByStartTime();
  const Numbers& GetTimeMap(bool field_pairs);
  const Numbers& GetKeyFrames();

  const TrackIndex& track_;
  std::optional<Numbers> by_rank_;
  std::optional<Numbers> ranks_;
  std::optional<Numbers> time_map_;
  std::optional<Numbers> latest_ends_;  // The samples that end later than all before them.
  std::optional<Numbers> key_frames_;
};
