#pragma once

#include <vector>

#include "boxes/field_atom.h"

// "iloc" (ISO/IEC 14496-12, 8.11.3): where the items of a meta box lie. It is only written.
class CItemLocationAtom final : public CMP4FullAtom {
 public:
  CItemLocationAtom() : CMP4FullAtom("iloc"_4cc) {}
  Status Read(CMP4BaseStream& /*stream*/) override { return Status::kNotSupported; }

  // Adds an item of `length` bytes and returns its id. All items are laid out anew, one after the
  // other from `start_offset` in the item data box.
  uint32_t AddItem(uint64_t start_offset, uint32_t length);

 private:
  // Each item has a single extent.
  struct Item {
    uint16_t id = 0;
    uint64_t offset = 0;
    uint32_t length = 0;
  };

  void WriteFields(BoxWriter& out) override;

  // In bytes.
  uint8_t offset_size_ = 0;
  uint8_t length_size_ = 0;
  uint8_t base_offset_size_ = 0;
  std::vector<Item> items_;
};
