#pragma once

#include <map>
#include <utility>
#include <vector>

#include "boxes/container_atom.h"

// "mehd" (ISO/IEC 14496-12, 8.8.2): the duration of a movie with all of its fragments.
class CMovieExtendsHeaderAtom final : public CMP4FullAtom {
 public:
  CMovieExtendsHeaderAtom() : CMP4FullAtom("mehd"_4cc) {}

  uint64_t GetFragmentDuration() const { return fragment_duration_; }
  void SetFragmentDuration(uint64_t duration) {
    fragment_duration_ = duration;
    if (!std::in_range<uint32_t>(duration)) SetVersion(1);
  }

 private:
  void Fields(BoxIo& io) override { io.Wide(GetVersion() == 1, fragment_duration_); }

  uint64_t fragment_duration_ = 0;
};

// "trex" (ISO/IEC 14496-12, 8.8.3): what the samples in a track's fragments have by default.
class CTrackExtendsAtom final : public CMP4FullAtom {
 public:
  CTrackExtendsAtom() : CMP4FullAtom("trex"_4cc) {}

  uint32_t GetTrackId() const { return track_id_; }
  void SetTrackId(uint32_t track_id) { track_id_ = track_id; }
  uint32_t GetDefaultSampleDescriptionIndex() const { return description_index_; }
  uint32_t GetDefaultSampleDuration() const { return default_duration_; }
  uint32_t GetDefaultSampleSize() const { return default_size_; }
  uint32_t GetDefaultSampleFlags() const { return default_flags_; }

 private:
  void Fields(BoxIo& io) override {
    io(track_id_, description_index_, default_duration_, default_size_, default_flags_);
  }

  uint32_t track_id_ = 0;
  uint32_t description_index_ = 1;
  uint32_t default_duration_ = 0;
  uint32_t default_size_ = 0;
  uint32_t default_flags_ = 0;
};

// "mvex" (ISO/IEC 14496-12, 8.8.1): says that a movie goes on in fragments.
class CMovieExtendsAtom final : public CMP4ContainerAtom {
 public:
  CMovieExtendsAtom() : CMP4ContainerAtom("mvex"_4cc) {}
  Status CreateChild(FourCC type) override;

  const std::vector<CTrackExtendsAtom*>& GetTrackExtends() const { return track_extends_; }
  // The first "trex" of a track, or null.
  const CTrackExtendsAtom* FindTrackExtends(uint32_t track_id) const;

 private:
  void ReadFields(BoxReader& in) override;

  std::vector<CTrackExtendsAtom*> track_extends_;
  // Every track fragment looks for its track. Boxes made for writing get their ids later, so only
  // those that were read are in the map.
  std::map<uint32_t, const CTrackExtendsAtom*> read_by_track_id_;
  size_t read_count_ = 0;
};
