#pragma once

#include <limits>
#include <vector>

#include "demux/track_index.h"

// Walks the samples of several tracks in file order. Each track is in that order already, so they
// are merged as the walk goes, and no list of all samples is ever made.
class SampleCursor {
 public:
  void Clear();
  // Tracks count from 0 as they are added, and must outlive the cursor. Each starts at its first
  // sample.
  void AddTrack(const TrackIndex& track);

  void Rewind();
  // Goes to a sample of `track`, and in each other track to the first that does not lie before it.
  void MoveTo(const TrackIndex& track, uint32_t number);

  bool IsAtEnd() const { return heads_.empty() || heads_[current_].sort_key == kExhausted; }

  // The sample at the cursor, which must not be at the end.
  size_t GetTrackNumber() const { return current_; }
  const TrackIndex& GetTrack() const { return *heads_[current_].track; }
  uint32_t GetNumber() const { return GetTrack().GetNumberAt(heads_[current_].position); }
  const SampleIndexEntry& GetEntry() const { return GetTrack()[GetNumber()]; }
  // Where the sample after it begins, in file order.
  uint64_t GetNextOffset() const;
  void Advance() {
    heads_[current_].MoveTo(heads_[current_].position + 1);
    ChooseTrack();
  }

 private:
  static constexpr uint64_t kExhausted = std::numeric_limits<uint64_t>::max();

  // The next sample of one track.
  struct Head {
    void MoveTo(uint32_t new_position) {
      position = new_position;
      sort_key =
          position < track->GetCount() ? track->GetEntryAt(position).GetSortKey() : kExhausted;
    }

    const TrackIndex* track = nullptr;
    uint32_t position = 0;
    uint64_t sort_key = kExhausted;
  };

  void ChooseTrack() {
    current_ = 0;
    for (size_t i = 1; i < heads_.size(); ++i) {
      if (heads_[i].sort_key < heads_[current_].sort_key) current_ = i;
    }
  }

  std::vector<Head> heads_;
  size_t current_ = 0;
};
