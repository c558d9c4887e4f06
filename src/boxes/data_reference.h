#pragma once

#include <string>
#include <vector>

#include "boxes/container_atom.h"

// A data entry, "url " or "urn " (ISO/IEC 14496-12, 8.7.2): where media data is to be found.
class CMP4DEAtom final : public CMP4FullAtom {
 public:
  static constexpr uint32_t kSelfContained = 1;

  CMP4DEAtom() : CMP4FullAtom("url "_4cc) { SetFlags(kSelfContained); }

  // Each is empty in an entry of another type.
  std::string GetLocation() const { return GetFirstStringOf("url "_4cc); }
  std::string GetName() const { return GetFirstStringOf("urn "_4cc); }

 private:
  void Fields(BoxIo& io) override { io.Rest(payload_); }
  std::string GetFirstStringOf(FourCC type) const;

  Bytes payload_;
};

// "dref" (ISO/IEC 14496-12, 8.7.2): the data entries of a track. A new one refers to its own file.
class CMP4DataReferenceAtom final : public CMP4FullAtom {
 public:
  CMP4DataReferenceAtom() : CMP4FullAtom("dref"_4cc) {}

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(entries_.size()); }
  // Counts from 0; null past the end.
  const CMP4DEAtom* GetEntry(uint32_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
  }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  std::vector<CMP4DEAtom> entries_ = {CMP4DEAtom()};
};

// "dinf" (ISO/IEC 14496-12, 8.7.1): holds the data references.
class CMP4DataInformationAtom final : public CMP4ContainerAtom {
 public:
  CMP4DataInformationAtom() : CMP4ContainerAtom("dinf"_4cc) {}

  Status CreateChild(FourCC type) override {
    return type == "dref"_4cc ? MakeChild(data_reference_) : Status::kNotSupported;
  }
  CMP4DataReferenceAtom* GetDataReference() const { return data_reference_; }

 private:
  void AddDefaultChildTypes() override { AddPendingChildType("dref"_4cc); }

  CMP4DataReferenceAtom* data_reference_ = nullptr;
};
