#pragma once

#include <vector>

#include "boxes/container_atom.h"

// A child of "tref": the tracks that are referred to, in the way that the box's type names.
class CMP4TrackReferenceTypeAtom final : public CMP4FieldAtom {
 public:
  CMP4TrackReferenceTypeAtom() : CMP4FieldAtom("mpod"_4cc) {}

  const std::vector<uint32_t>& GetTrackIds() const { return track_ids_; }
  void AddTrackId(uint32_t track_id) { track_ids_.push_back(track_id); }

 private:
  void ReadFields(BoxReader& in) override {
    // Rounded up, so that a part of an ID counts as running past the box.
    const uint64_t left = in.GetBytesLeft();
    in.Table(track_ids_, left / sizeof(uint32_t) + (left % sizeof(uint32_t) != 0 ? 1 : 0));
  }
  void WriteFields(BoxWriter& out) override { out.Table(track_ids_); }

  std::vector<uint32_t> track_ids_;
};

// "tref" (ISO/IEC 14496-12, 8.3.3), with the reference types of ISO/IEC 14496-14 that concern
// object descriptors and clocks.
class CMP4TrackReferenceAtom final : public CMP4ContainerAtom {
 public:
  CMP4TrackReferenceAtom() : CMP4ContainerAtom("tref"_4cc) {}

  Status CreateChild(FourCC type) override {
    if (type != "mpod"_4cc && type != "sync"_4cc) return Status::kNotSupported;
    CMP4TrackReferenceTypeAtom* reference = nullptr;
    const Status status = MakeChild(reference);
    if (reference) reference->SetType(type);
    return status;
  }
};
