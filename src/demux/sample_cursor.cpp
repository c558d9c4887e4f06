#include "demux/sample_cursor.h"

void SampleCursor::Clear() {
  heads_.clear();
  current_ = 0;
}

void SampleCursor::AddTrack(const TrackIndex& track) {
  heads_.push_back({&track});
  heads_.back().MoveTo(0);
  if (heads_.back().sort_key < heads_[current_].sort_key) current_ = heads_.size() - 1;
}

void SampleCursor::Rewind() {
  for (Head& head : heads_) head.MoveTo(0);
  ChooseTrack();
}

void SampleCursor::MoveTo(const TrackIndex& track, uint32_t number) {
  const uint64_t key = track[number].GetSortKey();
  // Among equal keys the earlier track comes first, so its samples with this key lie before.
  bool is_earlier_track = true;
  for (Head& head : heads_) {
    if (head.track == &track) {
      head.MoveTo(track.GetPositionOf(number));
      is_earlier_track = false;
    } else {
      head.MoveTo(head.track->FindPosition(is_earlier_track ? key + 1 : key));
    }
  }
  ChooseTrack();
}
