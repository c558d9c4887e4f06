/*
 * Lays items end to end in the item data box and writes the table of where they lie. Each AddItem
 * recomputes all offsets from the start it is given, so the last call decides the layout.
 */
#include "boxes/metadata/item_location.h"

#include <utility>

namespace {

constexpr uint16_t kItemDataConstruction = 1;
constexpr uint16_t kThisFile = 0;
constexpr uint16_t kExtentCount = 1;

}  // namespace

uint32_t CItemLocationAtom::AddItem(uint64_t start_offset, uint32_t length) {
  const auto id = static_cast<uint32_t>(items_.size() + 1);
  items_.push_back({.id = static_cast<uint16_t>(id), .length = length});
  uint64_t offset = start_offset;
  // From 100, lengths 10 and 20 give offsets 100 and 110. The last is the largest and settles the
  // width below.
  for (Item& item : items_) item.offset = std::exchange(offset, offset + item.length);

  SetVersion(1);
  offset_size_ = std::in_range<uint32_t>(items_.back().offset) ? 4 : 8;
  length_size_ = base_offset_size_ = 4;
  return id;
}

void CItemLocationAtom::WriteFields(BoxWriter& out) {
  // Count and ids have 16 bits.
  if (!std::in_range<uint16_t>(items_.size())) out.Check(Status::kSizeMismatch);
  out.Unsigned(offset_size_ << 4 | length_size_, 1);
  out.Unsigned(base_offset_size_ << 4, 1);  // Extents have no index.
  out.Unsigned(items_.size(), 2);
  for (const Item& item : items_) {
    out(item.id);
    if (GetVersion() == 1) out(kItemDataConstruction);
    out(kThisFile);
    out.Zeros(base_offset_size_);
    out(kExtentCount);
    out.Unsigned(item.offset, offset_size_);
    out.Unsigned(item.length, length_size_);
  }
}
