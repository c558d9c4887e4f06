/*
 * Merges tracks by holding one head per track, with current_ naming the head of lowest sort key.
 * Whenever a head moves, the heads must be compared again, or current_ goes stale.
 */
#include "demux/sample_cursor.h"

void SampleCursor::Clear() {
  heads_.clear();
  current_ = 0;
}

void SampleCursor::AddTrack(const TrackIndex& track) {
  heads_.push_back({&track});
  heads_.back().MoveTo(0);
  // The strict comparison leaves a tie with the earlier track.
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

uint64_t SampleCursor::GetNextOffset() const {
  const Head& head = heads_[current_];
  const uint32_t next = head.position + 1;
  uint64_t key =
      next < head.track->GetCount() ? head.track->GetEntryAt(next).GetSortKey() : kExhausted;
  for (size_t i = 0; i < heads_.size(); ++i) {
    if (i != current_) key = std::min(key, heads_[i].sort_key);
  }
  // The offset sits above the key's lowest bit: key 2001 gives 1000. With no sample left the
  // result is 2^63 - 1.
  return key >> 1;
}
