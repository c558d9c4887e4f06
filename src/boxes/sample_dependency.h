#pragma once

#include "boxes/field_atom.h"

// How a video sample is coded. Every sample that can be decoded on its own counts as kIntra.
enum class PictureType : uint32_t { kUnknown = 0, kIntra = 1, kPredicted = 2, kBidirectional = 3 };

// "sdtp" (ISO/IEC 14496-12, 8.6.4): one byte for each sample, which tells what depends on what.
class CMP4PicTypeAtom final : public CMP4FullAtom {
 public:
  CMP4PicTypeAtom() : CMP4FullAtom("sdtp"_4cc) {}

  size_t GetCount() const { return dependencies_.size(); }
  ByteView GetDependencyBytes() const { return dependencies_; }

  void AddPictureType(PictureType type);  // Adds nothing for a picture of unknown type.
  void AddDependencyByte(uint8_t value) { dependencies_.push_back(value); }
  void Clear() { dependencies_.clear(); }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override { out.Raw(dependencies_); }
  bool IsLeftOut() const override { return dependencies_.empty(); }

  Bytes dependencies_;
};
