#pragma once

#include <limits>
#include <span>
#include <vector>

#include "boxes/field_atom.h"

// A table of runs of samples that share a value, with a cursor that serves the samples in order.
template <class Value>
class CMP4SampleRunAtom : public CMP4FullAtom {
 public:
  struct Run {
    uint32_t sample_count;
    Value value;
  };

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(runs_.size()); }
  std::span<const Run> GetEntries() const { return runs_; }

  void Clear() {
    runs_.clear();
    cursor_ = {};
  }

 protected:
  struct Cursor {
    size_t run = 0;
    uint32_t served = 0;
  };

  using CMP4FullAtom::CMP4FullAtom;

  void Fields(BoxIo& io) override { io.CountedTable(runs_); }
  // A table read anew is served from its first sample.
  void ReadFields(BoxReader& in) override {
    Clear();
    CMP4FullAtom::ReadFields(in);
  }

  bool IsExhausted() const { return cursor_.run >= runs_.size(); }

  // A run that claims no samples serves one.
  Value ServeSample() {
    const Run run = runs_[cursor_.run];
    const uint32_t served = cursor_.served + 1;
    const bool run_ends = served >= run.sample_count;
    cursor_ = {cursor_.run + run_ends, run_ends ? 0 : served};
    return run.value;
  }

  void AddSamples(uint32_t count, Value value) {
    if (!runs_.empty() && runs_.back().value == value &&
        count <= std::numeric_limits<uint32_t>::max() - runs_.back().sample_count) {
      runs_.back().sample_count += count;
    } else {
      runs_.push_back({count, value});
    }
  }

  std::vector<Run> runs_;
  Cursor cursor_;
};

// "stts" (ISO/IEC 14496-12, 8.6.1.2): the duration of each sample, in the media time scale.
class CMP4TimeToSampleAtom final : public CMP4SampleRunAtom<uint32_t> {
 public:
  CMP4TimeToSampleAtom() : CMP4SampleRunAtom("stts"_4cc) {}

  // The duration of the next sample in decoding order; the first follows the last.
  uint32_t GetSampleDuration() {
    if (IsExhausted()) [[unlikely]] {
      if (runs_.empty()) return 0;
      cursor_ = {};
    }
    return ServeSample();
  }
  uint64_t GetSampleCount() const;
  uint64_t GetTotalDuration() const;

  // Adds `count` samples, and at least one, to the pending run or to a new one.
  void AddSampleDelta(uint32_t delta, uint32_t count = 1);
  uint32_t GetCurrentDelta() const;  // Of the pending run; 0 without one.
  void FlushPendingEntry() { has_pending_run_ = false; }
  Status CollapseToSingleEntry();  // kMalformed, and no change, if the durations differ.

 private:
  void ReadFields(BoxReader& in) override;
  void ReplaceUnusableDeltas();

  bool has_pending_run_ = false;
};

// "ctts" (ISO/IEC 14496-12, 8.6.1.3): how much later than its decoding each sample is shown.
class CMP4CompositionTimeToSampleAtom final : public CMP4SampleRunAtom<int32_t> {
 public:
  CMP4CompositionTimeToSampleAtom() : CMP4SampleRunAtom("ctts"_4cc) {}

  // The offset of the next sample in decoding order, in the media time scale. It is 0 behind the
  // last sample, but a table of one run never ends.
  int32_t GetNextOffset() {
    if (IsExhausted()) return 0;
    return runs_.size() == 1 ? runs_.front().value : ServeSample();
  }
  void StepBack();

  void AddOffset(int32_t offset);
  void AddScaledOffset(int32_t offset_100ns, uint32_t time_scale);
  // Replaces the table with one offset for each sample; kMalformed for none.
  Status BuildEntriesFromList(std::span<const int32_t> offsets_100ns, uint32_t time_scale);

 private:
  void MoveToEndOfRun(size_t run);
};
