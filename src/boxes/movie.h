#pragma once

#include <optional>
#include <vector>

#include "boxes/container_atom.h"
#include "boxes/fragments/movie_extends.h"
#include "boxes/movie_header.h"
#include "boxes/object_descriptor.h"
#include "boxes/track.h"

class CMetaAtom;

// "moov" (ISO/IEC 14496-12, 8.2.1): the tracks of a file, and what concerns all of them.
class CMP4MovieAtom final : public CMP4ContainerAtom {
 public:
  CMP4MovieAtom() : CMP4ContainerAtom("moov"_4cc) {}

  Status CreateChild(FourCC type) override;
  // Makes a QuickTime-style "meta" if `as_container`; otherwise reads one of either form.
  Status CreateMeta(bool as_container);

  CMP4MovieHeaderAtom* GetMovieHeader() const { return header_; }
  CMP4ObjectDescriptorAtom* GetObjectDescriptor() const { return object_descriptor_; }
  CMovieExtendsAtom* GetMovieExtends() const { return movie_extends_; }
  CMP4ExtendedAtom* GetExtended() const { return extended_; }
  CMetaAtom* GetMeta() const { return meta_; }  // Only a QuickTime-style one.
  // The header's duration or, if that is 0, that of the longest track.
  uint64_t GetDuration() const;

  // In the order of the file. A query gives the first track that fits, or null.
  const std::vector<CMP4TrackAtom*>& GetTracks() const { return tracks_; }
  CMP4TrackAtom* GetTrackById(uint32_t track_id) const;
  CMP4TrackAtom* GetTrackByHandlerType(FourCC handler_type) const;
  CMP4TrackAtom* GetTrackByIndex(size_t index) const {
    return index < tracks_.size() ? tracks_[index] : nullptr;
  }
  CMP4TrackAtom* GetLastTrack() const { return tracks_.empty() ? nullptr : tracks_.back(); }

  // A cursor, which gives null behind the last track and then starts over.
  CMP4TrackAtom* GetFirstTrack();
  CMP4TrackAtom* GetNextTrack();

 private:
  void AddDefaultChildTypes() override;
  Status CreateTrack(std::optional<uint32_t> track_id);
  Status ReadMeta(const CMP4BaseAtom& header, CMP4BaseStream& stream);

  CMP4MovieHeaderAtom* header_ = nullptr;
  CMP4ObjectDescriptorAtom* object_descriptor_ = nullptr;
  CMovieExtendsAtom* movie_extends_ = nullptr;
  CMP4ExtendedAtom* extended_ = nullptr;
  CMetaAtom* meta_ = nullptr;
  std::vector<CMP4TrackAtom*> tracks_;
  size_t track_cursor_ = 0;
};
