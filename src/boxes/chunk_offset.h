#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "boxes/field_atom.h"

// "stco" or "co64" (ISO/IEC 14496-12, 8.7.5): where each chunk begins in the file.
class CMP4ChunkOffsetAtom final : public CMP4FullAtom {
 public:
  CMP4ChunkOffsetAtom() : CMP4FullAtom("stco"_4cc) {}

  bool HasLargeOffsets() const { return GetType() == "co64"_4cc; }
  uint32_t GetEntryCount() const {
    return static_cast<uint32_t>(offsets_.size() + large_offsets_.size());
  }
  // Chunks count from 1.
  std::optional<uint64_t> GetChunkOffset(uint32_t chunk) const {
    const uint32_t index = chunk - 1;
    if (index < offsets_.size()) return offsets_[index];
    if (index < large_offsets_.size()) return large_offsets_[index];
    return std::nullopt;
  }

  static bool NeedsLargeOffsets(uint64_t offset) {
    return offset >= std::numeric_limits<uint32_t>::max();
  }

  // In each of these the box stays or becomes "co64" if one of its offsets needs that.
  void SetLargeOffsets(bool large);
  void AddChunkOffset(uint64_t offset);
  void ShiftOffsets(uint64_t delta);

  void Clear();

 private:
  void Fields(BoxIo& io) override;
  void Rebuild(bool large, uint64_t delta);

  // Only the table that the type names has entries.
  std::vector<uint32_t> offsets_;
  std::vector<uint64_t> large_offsets_;
};
