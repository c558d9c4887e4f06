#pragma once

#include "boxes/field_atom.h"

// "trik" of the DECE common file format: for each sample, its kind of picture and how deeply it
// depends on others, so that a player can choose what to show at high speed.
class CTrickPlayBox final : public CMP4FullAtom {
 public:
  CTrickPlayBox() : CMP4FullAtom("trik"_4cc) {}

  size_t GetEntryCount() const { return entries_.size(); }
  // `index` is below the entry count.
  uint8_t GetPicType(size_t index) const { return entries_[index] >> kLevelBits; }
  uint8_t GetDependencyLevel(size_t index) const { return entries_[index] & kLevelMask; }
  void AddEntry(uint8_t pic_type, uint8_t dependency_level) {
    entries_.push_back(
        static_cast<uint8_t>(pic_type << kLevelBits | (dependency_level & kLevelMask)));
  }

 private:
  static constexpr int kLevelBits = 6;
  static constexpr uint8_t kLevelMask = (1 << kLevelBits) - 1;

  void Fields(BoxIo& io) override { io.Rest(entries_); }

  Bytes entries_;
};
