#include "boxes/fragments/track_run.h"

#include <bit>

namespace {

void AppendWords(std::vector<uint32_t>& words, const TrackRunEntry& entry) {
  words.insert(words.end(), {entry.sample_duration, entry.sample_size, entry.sample_flags,
                             static_cast<uint32_t>(entry.sample_composition_time_offset)});
}

}  // namespace

void CTrackFragmentRunAtom::SetDataOffset(int32_t offset) {
  data_offset_ = offset;
  SetFlag(kDataOffsetPresent);
}

void CTrackFragmentRunAtom::SetFirstSampleFlags(uint32_t flags) {
  first_sample_flags_ = flags;
  SetFlag(kFirstSampleFlagsPresent);
}

uint64_t CTrackFragmentRunAtom::GetDataSize() const {
  if (!(stored_fields_ & kSampleSizePresent)) return 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < sample_count_; ++i) total += GetStoredEntry(i).sample_size;
  return total;
}

void CTrackFragmentRunAtom::AddEntry(const TrackRunEntry& entry) {
  if (stored_fields_ != kSampleFields) StoreAllFields();
  AppendWords(words_, entry);
  ++sample_count_;
}

void CTrackFragmentRunAtom::PrepareForWrite() {
  common_duration_ = Fold(kSampleDurationPresent, &TrackRunEntry::sample_duration);
  common_size_ = Fold(kSampleSizePresent, &TrackRunEntry::sample_size);
  SetFlag(kCompositionOffsetPresent, HasNonZeroCompositionOffset());
}

void CTrackFragmentRunAtom::ReadFields(BoxReader& in) {
  const auto count = in.Get<uint32_t>();
  // Some writers end a run without samples here, whatever its flags announce.
  const auto is_present = [&](uint32_t flag) {
    return HasFlag(flag) && (count != 0 || in.GetBytesLeft() >= sizeof(uint32_t));
  };
  if (is_present(kDataOffsetPresent)) in(data_offset_);
  if (is_present(kFirstSampleFlagsPresent)) in(first_sample_flags_);
  SetStoredFields(GetFlags() & kSampleFields);
  in.Table(words_, uint64_t{count} * words_per_sample_);
  sample_count_ = in.IsOk() ? count : 0;
}

void CTrackFragmentRunAtom::WriteFields(BoxWriter& out) {
  out(sample_count_);
  if (HasDataOffset()) out(data_offset_);
  if (HasFlag(kFirstSampleFlagsPresent)) out(first_sample_flags_);
  if (!HasFlag(kSampleFields)) return;
  for (uint32_t i = 0; i < sample_count_; ++i) {
    const TrackRunEntry entry = GetStoredEntry(i);
    if (HasSampleDurations()) out(entry.sample_duration);
    if (HasSampleSizes()) out(entry.sample_size);
    if (HasSampleFlags()) out(entry.sample_flags);
    if (HasCompositionOffsets()) out(entry.sample_composition_time_offset);
  }
}

void CTrackFragmentRunAtom::SetStoredFields(uint32_t fields) {
  stored_fields_ = fields;
  words_per_sample_ = std::popcount(fields);
}

void CTrackFragmentRunAtom::StoreAllFields() {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < sample_count_; ++i) AppendWords(words, GetStoredEntry(i));
  words_ = std::move(words);
  SetStoredFields(kSampleFields);
}

uint32_t CTrackFragmentRunAtom::Fold(uint32_t field, uint32_t TrackRunEntry::*value) {
  // Samples that were read without this field rest on a default, and go on doing so.
  if (sample_count_ != 0 && !(stored_fields_ & field)) return 0;
  const uint32_t first = sample_count_ == 0 ? 0 : GetStoredEntry(0).*value;
  bool folds = !GetSettings().IsDeceProfile();
  for (uint32_t i = 1; folds && i < sample_count_; ++i) folds = GetStoredEntry(i).*value == first;
  SetFlag(field, !folds);
  return folds ? first : 0;
}

bool CTrackFragmentRunAtom::HasNonZeroCompositionOffset() const {
  if (!(stored_fields_ & kCompositionOffsetPresent)) return false;
  for (uint32_t i = 0; i < sample_count_; ++i) {
    if (GetStoredEntry(i).sample_composition_time_offset != 0) return true;
  }
  return false;
}
