/*
 * Answers queries on a sorted list of sync samples and reads and writes it. An empty box is
 * represented by a placeholder entry for sample 1, which has_entries_ tells from a real one.
 */
#include "boxes/sync_sample.h"

#include <algorithm>

uint32_t CMP4SyncTableAtom::GetNextSyncSample(uint32_t sample) const {
  if (samples_.empty()) return 0;
  // With 1, 10 and 20 listed, sample 5 gives 10 and sample 25 gives 20.
  return samples_[std::min(CountSamplesBelow(sample), samples_.size() - 1)];
}

bool CMP4SyncTableAtom::IsSyncSample(uint32_t sample) const {
  return std::ranges::binary_search(samples_, sample);
}

void CMP4SyncTableAtom::AddSyncSample(uint32_t sample) {
  // Drops the placeholder, which must not end up among the real entries.
  if (!has_entries_) Clear();
  samples_.push_back(sample);
  has_entries_ = true;
}

void CMP4SyncTableAtom::KeepWhenEmpty() {
  if (samples_.empty()) samples_.push_back(1);
}

void CMP4SyncTableAtom::Clear() {
  samples_.clear();
  has_entries_ = false;
  cursor_ = 0;
}

void CMP4SyncTableAtom::ReadFields(BoxReader& in) {
  Clear();
  in.Table(samples_, in.Get<uint32_t>());
  has_entries_ = !samples_.empty();
  KeepWhenEmpty();
}

void CMP4SyncTableAtom::WriteFields(BoxWriter& out) {
  // A placeholder is written as a count of 0.
  out(has_entries_ ? GetEntryCount() : 0);
  if (has_entries_) out.Table(samples_);
}

size_t CMP4SyncTableAtom::CountSamplesBelow(uint32_t sample) const {
  return std::ranges::lower_bound(samples_, sample) - samples_.begin();
}
