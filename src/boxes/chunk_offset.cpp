/*
 * Keeps chunk offsets in a 32-bit table ("stco") or a 64-bit one ("co64") and changes the box type
 * together with the table. A single offset that needs the wide form moves all the others there
 * too.
 */
#include "boxes/chunk_offset.h"

#include <algorithm>
#include <utility>

void CMP4ChunkOffsetAtom::SetLargeOffsets(bool large) {
  if (large != HasLargeOffsets()) Rebuild(large, 0);
}

void CMP4ChunkOffsetAtom::AddChunkOffset(uint64_t offset) {
  // The switch may change the answer of HasLargeOffsets, so the table is chosen only afterwards.
  if (NeedsLargeOffsets(offset)) SetLargeOffsets(true);
  if (HasLargeOffsets()) {
    large_offsets_.push_back(offset);
  } else {
    offsets_.push_back(static_cast<uint32_t>(offset));
  }
}

void CMP4ChunkOffsetAtom::ShiftOffsets(uint64_t delta) { Rebuild(HasLargeOffsets(), delta); }

void CMP4ChunkOffsetAtom::Clear() {
  offsets_.clear();
  large_offsets_.clear();
}

void CMP4ChunkOffsetAtom::Fields(BoxIo& io) {
  if (HasLargeOffsets()) {
    io.CountedTable<uint64_t>(large_offsets_);
  } else {
    io.CountedTable(offsets_);
  }
}

void CMP4ChunkOffsetAtom::Rebuild(bool large, uint64_t delta) {
  std::vector<uint64_t> all = std::move(large_offsets_);
  all.insert(all.end(), offsets_.begin(), offsets_.end());
  Clear();
  for (uint64_t& offset : all) offset += delta;
  // `large` can force the wide table but not prevent it: shifting 4294967290 by 10 exceeds 32 bits
  // and widens the table even when `large` is false. The test therefore has to follow the shift.
  if (large || std::ranges::any_of(all, NeedsLargeOffsets)) {
    SetType("co64"_4cc);
    large_offsets_ = std::move(all);
  } else {
    SetType("stco"_4cc);
    offsets_.assign(all.begin(), all.end());
  }
}
