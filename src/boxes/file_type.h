/*
 * Holds the brands of a file or a segment in one layout, which the two box types share; they
 * differ in the type code passed to the constructor. One Fields serves reading, measuring and
 * writing.
 */
#pragma once

#include <vector>

#include "boxes/field_atom.h"

// "ftyp" (ISO/IEC 14496-12, 4.3): the brands of a file.
class CMP4FileTypeAtom : public CMP4FieldAtom {
 public:
  CMP4FileTypeAtom() : CMP4FileTypeAtom("ftyp"_4cc) {}
  explicit CMP4FileTypeAtom(FourCC type) : CMP4FieldAtom(type) {}

  FourCC GetMajorBrand() const { return major_brand_; }
  void SetMajorBrand(FourCC brand) { major_brand_ = brand; }
  uint32_t GetMinorVersion() const { return minor_version_; }
  void SetMinorVersion(uint32_t version) { minor_version_ = version; }
  size_t GetCompatibleBrandCount() const { return compatible_brands_.size(); }
  FourCC GetCompatibleBrand(size_t index) const {
    // An index past the end gives 0 and is no error.
    return index < compatible_brands_.size() ? compatible_brands_[index] : 0;
  }
  void AddCompatibleBrand(FourCC brand) { compatible_brands_.push_back(brand); }

 private:
  void Fields(BoxIo& io) override {
    io(major_brand_, minor_version_);
    // The list has no count and takes what is left of the payload, so it must stay last: 20 bytes
    // hold (20 - 8) / 4 = 3 brands.
    io.RestAsTable(compatible_brands_);
  }

  FourCC major_brand_ = 0;
  uint32_t minor_version_ = 0;
  std::vector<FourCC> compatible_brands_;
};

// "styp" (ISO/IEC 14496-12, 8.16.2): the brands of a segment.
class CSegmentTypeAtom final : public CMP4FileTypeAtom {
 public:
  CSegmentTypeAtom() : CMP4FileTypeAtom("styp"_4cc) {}
};
