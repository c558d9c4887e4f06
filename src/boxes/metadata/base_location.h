#pragma once

#include <algorithm>
#include <array>

#include "boxes/field_atom.h"

// "bloc" of the DECE common file format: where a licence for the file is had, and where it is sold.
class CBaseLocationAtom final : public CMP4FullAtom {
 public:
  using Location = std::array<uint8_t, 256>;  // A text, filled up with zeros.

  CBaseLocationAtom() : CMP4FullAtom("bloc"_4cc) {}

  // The setters fill the rest of the field with zeros, so that no earlier text shows behind.
  const Location& GetBaseLocation() const { return base_location_; }
  Status SetBaseLocation(ByteView text) { return Overwrite(base_location_, text); }
  const Location& GetPurchaseLocation() const { return purchase_location_; }
  Status SetPurchaseLocation(ByteView text) { return Overwrite(purchase_location_, text); }

 private:
  static Status Overwrite(Location& location, ByteView text) {
    if (!text.data() || text.size() > location.size()) return Status::kMalformed;
    std::ranges::fill(std::ranges::copy(text, location.begin()).out, location.end(), 0);
    return Status::kOk;
  }
  void Fields(BoxIo& io) override { io(base_location_, purchase_location_, reserved_); }

  Location base_location_{};
  Location purchase_location_{};
  std::array<uint8_t, 512> reserved_{};
};
