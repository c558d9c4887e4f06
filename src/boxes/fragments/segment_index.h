#pragma once

#include <optional>
#include <vector>

#include "boxes/field_atom.h"

// "sidx" (ISO/IEC 14496-12, 8.16.3): the sizes and durations of the subsegments of a segment.
class CSegmentIndexAtom final : public CMP4FullAtom {
 public:
  struct Reference {
    bool reference_type = false;   // Whether it refers to another "sidx" rather than to media.
    uint32_t referenced_size = 0;  // 31 bits.
    uint32_t subsegment_duration = 0;
    bool starts_with_sap = false;
    uint8_t sap_type = 0;         // 3 bits.
    uint32_t sap_delta_time = 0;  // 28 bits.

    bool operator==(const Reference&) const = default;
  };

  CSegmentIndexAtom() : CMP4FullAtom("sidx"_4cc) {}

  uint32_t GetReferenceId() const { return reference_id_; }
  void SetReferenceId(uint32_t id) { reference_id_ = id; }
  uint32_t GetTimeScale() const { return time_scale_; }
  void SetTimeScale(uint32_t time_scale) { time_scale_ = time_scale; }
  // A value of more than 32 bits switches the box to version 1.
  uint64_t GetEarliestPresentationTime() const { return earliest_presentation_time_; }
  void SetEarliestPresentationTime(uint64_t ticks);
  uint64_t GetFirstOffset() const { return first_offset_; }
  void SetFirstOffset(uint64_t offset);

  size_t GetReferenceCount() const { return references_.size(); }
  void SetReferenceCount(uint16_t count) { references_.resize(count); }
  std::optional<Reference> GetReference(size_t index) const;
  Status SetReference(size_t index, const Reference& reference);
  void AddReference(const Reference& reference) { references_.push_back(reference); }

 private:
  void Fields(BoxIo& io) override;

  uint32_t reference_id_ = 0;
  uint32_t time_scale_ = 0;
  uint64_t earliest_presentation_time_ = 0;
  uint64_t first_offset_ = 0;
  std::vector<Reference> references_;
};

// "ssix" (ISO/IEC 14496-12, 8.16.4): how each subsegment is divided into levels.
class CSubSegmentIndexAtom final : public CMP4FullAtom {
 public:
  struct Range {
    uint8_t level = 0;
    uint32_t range_size = 0;  // 24 bits.

    bool operator==(const Range&) const = default;
  };
  using Subsegment = std::vector<Range>;

  CSubSegmentIndexAtom() : CMP4FullAtom("ssix"_4cc) {}

  const std::vector<Subsegment>& GetSubsegments() const { return subsegments_; }

 private:
  void Fields(BoxIo& io) override;

  std::vector<Subsegment> subsegments_;
};
