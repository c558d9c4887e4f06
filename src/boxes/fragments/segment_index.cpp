/*
 * Packs and unpacks the index of a segment's subsegments and of the byte ranges within them. One
 * routine per layout serves both directions: bit fields are joined into words, passed through the
 * reader or writer, and split again. The setters for time and offset raise the version when a
 * value needs 64 bits, and the layout then takes both widths from that version.
 */
#include "boxes/fragments/segment_index.h"

#include <utility>

namespace {

// Three words of four bytes each.
constexpr uint32_t kReferenceLength = 12;
constexpr uint32_t kReferencedSizeMask = 0x7FFFFFFF;
constexpr uint32_t kSapTypeMask = 0x7;
constexpr uint32_t kSapDeltaTimeMask = 0x0FFFFFFF;

void ReferenceFields(BoxIo& io, CSegmentIndexAtom::Reference& reference) {
  uint32_t target =
      uint32_t{reference.reference_type} << 31 | (reference.referenced_size & kReferencedSizeMask);
  uint32_t sap = uint32_t{reference.starts_with_sap} << 31 |
                 (reference.sap_type & kSapTypeMask) << 28 |
                 (reference.sap_delta_time & kSapDeltaTimeMask);
  io(target, reference.subsegment_duration, sap);
  // After a read this stores the fields. After a write it stores the same values again, cut to
  // their field widths.
  reference.reference_type = target >> 31;
  reference.referenced_size = target & kReferencedSizeMask;
  reference.starts_with_sap = sap >> 31;
  reference.sap_type = sap >> 28 & kSapTypeMask;
  reference.sap_delta_time = sap & kSapDeltaTimeMask;
}

}  // namespace

void CSegmentIndexAtom::SetEarliestPresentationTime(uint64_t ticks) {
  earliest_presentation_time_ = ticks;
  // The version is only ever raised here, as the first offset may need the wide form even when
  // this time does not.
  if (!std::in_range<uint32_t>(ticks)) SetVersion(1);
}

void CSegmentIndexAtom::SetFirstOffset(uint64_t offset) {
  first_offset_ = offset;
  if (!std::in_range<uint32_t>(offset)) SetVersion(1);
}

std::optional<CSegmentIndexAtom::Reference> CSegmentIndexAtom::GetReference(size_t index) const {
  if (index >= references_.size()) return std::nullopt;
  return references_[index];
}

Status CSegmentIndexAtom::SetReference(size_t index, const Reference& reference) {
  // Replaces an existing reference and never appends, so an index equal to the count is refused
  // too.
  if (index >= references_.size()) return Status::kNotFound;
  references_[index] = reference;
  return Status::kOk;
}

void CSegmentIndexAtom::Fields(BoxIo& io) {
  io(reference_id_, time_scale_);
  io.Wide(GetVersion() != 0, earliest_presentation_time_);
  io.Wide(GetVersion() != 0, first_offset_);
  io.Reserved(2);
  io.CountedList<uint16_t>(references_, kReferenceLength,
                           [&](Reference& reference) { ReferenceFields(io, reference); });
}

void CSubSegmentIndexAtom::Fields(BoxIo& io) {
  // A subsegment takes at least the four bytes of its own range count, even if it has no ranges.
  io.CountedList(subsegments_, sizeof(uint32_t), [&](Subsegment& ranges) {
    io.CountedList(ranges, sizeof(uint32_t), [&](Range& range) {
      io(range.level);
      // The size has three bytes, so it reaches 0xFFFFFF at most; with the level a range takes
      // four.
      io.Unsigned(range.range_size, 3);
    });
  });
}
