#pragma once

#include <string>
#include <utility>

#include "boxes/field_atom.h"

// "ainf" of the DECE common file format: the profile of a file and the identifier of its asset.
class CAssetInformationAtom final : public CMP4FullAtom {
 public:
  CAssetInformationAtom() : CMP4FullAtom("ainf"_4cc) {}

  uint32_t GetProfileVersion() const { return profile_version_; }
  void SetProfileVersion(uint32_t version) { profile_version_ = version; }
  const std::string& GetApid() const { return apid_; }
  void SetApid(std::string apid) { apid_ = std::move(apid); }

 private:
  void Fields(BoxIo& io) override {
    io(profile_version_);
    io.RestAsText(apid_);
  }

  uint32_t profile_version_ = 0;
  std::string apid_;
};
