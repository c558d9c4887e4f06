/*
 * Builds, sums and repairs the run-length tables of sample durations and composition offsets.
 * Samples are added through AddSamples, which lengthens the last run while the value stays the
 * same, so a new entry appears only on a change or when the run's count would overflow. Reading a
 * duration table clears it, fills it and then replaces unusable deltas, so queries see repaired
 * values. The offset table can also move its serving cursor backwards.
 */
#include "boxes/time_to_sample.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "spl/saturate.h"
#include "spl/time_units.h"

namespace {

constexpr uint8_t kSignedOffsetsVersion = 1;

// The cast turns values from 0x80000000 up negative, so they fail along with 0.
bool IsUsableDelta(uint32_t delta) { return static_cast<int32_t>(delta) > 0; }

}  // namespace

uint64_t CMP4TimeToSampleAtom::GetSampleCount() const {
  uint64_t count = 0;
  for (const Run& run : runs_) count += run.sample_count;
  return count;
}

uint64_t CMP4TimeToSampleAtom::GetTotalDuration() const {
  uint64_t duration = 0;
  // Widened before the product, which can pass 32 bits: 100000 samples of 90000 ticks make
  // 9000000000.
  for (const Run& run : runs_) duration += uint64_t{run.sample_count} * run.value;
  return duration;
}

void CMP4TimeToSampleAtom::AddSampleDelta(uint32_t delta, uint32_t count) {
  AddSamples(std::max(count, 1u), delta);
  has_pending_run_ = true;
}

uint32_t CMP4TimeToSampleAtom::GetCurrentDelta() const {
  return has_pending_run_ && !runs_.empty() ? runs_.back().value : 0;
}

Status CMP4TimeToSampleAtom::CollapseToSingleEntry() {
  if (runs_.empty()) return Status::kOk;
  const uint32_t delta = runs_.front().value;
  const uint64_t count = GetSampleCount();
  // One run has a 32-bit count, so a larger total is refused as well. Both tests come before
  // Clear, which keeps the table intact on failure.
  if (count > std::numeric_limits<uint32_t>::max() ||
      std::ranges::any_of(runs_, [delta](const Run& run) { return run.value != delta; })) {
    return Status::kMalformed;
  }
  Clear();
  AddSamples(static_cast<uint32_t>(count), delta);
  return Status::kOk;
}

void CMP4TimeToSampleAtom::ReadFields(BoxReader& in) {
  CMP4SampleRunAtom::ReadFields(in);
  ReplaceUnusableDeltas();
}

// A delta of 0 gives the next sample the same decoding time (ISO/IEC 14496-12, 8.6.1.2), and stays
// but for the last sample of the table, which needs a duration. That one, and every delta with its
// top bit set, repeats the usable delta before it. A table that begins with 0 has its first usable
// delta stand in for that before it.
void CMP4TimeToSampleAtom::ReplaceUnusableDeltas() {
  if (runs_.empty()) return;
  uint32_t previous = 0;
  if (runs_.front().value == 0) {
    // For deltas 0, 0x80000001, 512 this finds 512, which then replaces the second.
    const auto usable = std::ranges::find_if(runs_, IsUsableDelta, &Run::value);
    if (usable != runs_.end()) previous = usable->value;
  }
  for (Run& run : runs_) {
    if (IsUsableDelta(run.value)) previous = run.value;
    if (run.value != 0) run.value = previous;
  }
  Run& last = runs_.back();
  if (last.value != 0 || previous == 0) return;
  // Only the very last sample gets a duration: runs {5, 512}, {3, 0} become {5, 512}, {2, 0}, {1,
  // 512}. The push may move the runs, so `last` must not be used after it.
  if (last.sample_count > 1) {
    --last.sample_count;
    runs_.push_back({1, previous});
  } else {
    last.value = previous;
  }
}

void CMP4CompositionTimeToSampleAtom::StepBack() {
  // GetNextOffset does not move the cursor of a single run, so there is nothing to undo.
  if (runs_.size() < 2) return;
  if (IsExhausted()) MoveToEndOfRun(runs_.size() - 1);
  if (cursor_.served > 0) {
    --cursor_.served;
  } else if (cursor_.run > 0) {
    MoveToEndOfRun(cursor_.run - 1);
  }
}

void CMP4CompositionTimeToSampleAtom::MoveToEndOfRun(size_t run) {
  // A run of 3 gives served = 2, leaving its third sample next. The maximum keeps a run of 0
  // samples, which still serves one, from wrapping around.
  cursor_ = {run, std::max(runs_[run].sample_count, 1u) - 1};
}

void CMP4CompositionTimeToSampleAtom::AddOffset(int32_t offset) {
  // Version 0 stores offsets unsigned, so one negative offset moves the whole table to version 1.
  if (offset < 0) SetVersion(kSignedOffsetsVersion);
  AddSamples(1, offset);
}

void CMP4CompositionTimeToSampleAtom::AddScaledOffset(int32_t offset_100ns, uint32_t time_scale) {
  const double seconds = static_cast<double>(offset_100ns) / SPL::k100nsPerSecond;
  // Rounded to the nearest tick: 333667 at 90000 ticks per second is 3003.003, which gives 3003.
  AddOffset(Saturate<int32_t>(std::round(time_scale * seconds)));
}

Status CMP4CompositionTimeToSampleAtom::BuildEntriesFromList(std::span<const int32_t> offsets_100ns,
                                                             uint32_t time_scale) {
  // Tested before Clear, so an empty list leaves the old table in place.
  if (offsets_100ns.empty()) return Status::kMalformed;
  Clear();
  for (const int32_t offset_100ns : offsets_100ns) AddScaledOffset(offset_100ns, time_scale);
  return Status::kOk;
}
