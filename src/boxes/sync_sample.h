#pragma once

#include <vector>

#include "boxes/field_atom.h"

// The numbers, counted from 1 and in increasing order, of the samples at which decoding can start.
// A box that lists none answers as if it listed sample 1.
class CMP4SyncTableAtom : public CMP4FullAtom {
 public:
  bool HasEntries() const { return has_entries_; }
  uint32_t GetEntryCount() const { return static_cast<uint32_t>(samples_.size()); }

  // The last listed sample up to `sample`, or 0. Samples in order take one pass over the table.
  uint32_t GetPreviousSyncSample(uint32_t sample) {
    size_t at = cursor_;
    if (at > 0 && samples_[at - 1] >= sample) [[unlikely]] {
      at = CountSamplesBelow(sample);
    }
    while (at < samples_.size() && samples_[at] < sample) ++at;
    cursor_ = at;
    if (at < samples_.size() && samples_[at] == sample) return sample;
    return at > 0 ? samples_[at - 1] : 0;
  }
  // The first listed sample from `sample` on, or else the last one, or 0.
  uint32_t GetNextSyncSample(uint32_t sample) const;
  bool IsSyncSample(uint32_t sample) const;

  void AddSyncSample(uint32_t sample);
  // Has the box written even if it lists nothing: to leave it out says that all samples qualify.
  void KeepWhenEmpty();
  void Clear();

 protected:
  using CMP4FullAtom::CMP4FullAtom;

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  bool IsLeftOut() const override { return samples_.empty(); }

  size_t CountSamplesBelow(uint32_t sample) const;

  std::vector<uint32_t> samples_;
  bool has_entries_ = false;
  size_t cursor_ = 0;  // The first entry that is not below the sample last asked for.
};

// "stss" (ISO/IEC 14496-12, 8.6.2).
class CMP4SyncSampleAtom final : public CMP4SyncTableAtom {
 public:
  CMP4SyncSampleAtom() : CMP4SyncTableAtom("stss"_4cc) {}
};

// "stps" of QuickTime files: the samples at which decoding can start with partial results.
class CMP4PartialSyncSampleAtom final : public CMP4SyncTableAtom {
 public:
  CMP4PartialSyncSampleAtom() : CMP4SyncTableAtom("stps"_4cc) {}
};
