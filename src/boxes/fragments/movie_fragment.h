#pragma once

#include <vector>

#include "boxes/container_atom.h"
#include "boxes/fragments/fragment_headers.h"
#include "boxes/fragments/track_run.h"

class CMP4PicTypeAtom;
class CSubSampleInformationAtom;

// "traf" (ISO/IEC 14496-12, 8.8.6): the samples of one track in a movie fragment.
class CTrackFragmentAtom final : public CMP4ContainerAtom {
 public:
  CTrackFragmentAtom() : CMP4ContainerAtom("traf"_4cc) {}
  Status CreateChild(FourCC type) override;

  CTrackFragmentHeaderAtom* GetTrackFragmentHeader() const { return header_; }
  CMP4TrackFragmentBaseMediaDecodeTimeAtom* GetDecodeTime() const { return decode_time_; }
  CMP4PicTypeAtom* GetSampleDependency() const { return sample_dependency_; }
  CSubSampleInformationAtom* GetSubSampleInformation() const { return sub_sample_information_; }

  const std::vector<CTrackFragmentRunAtom*>& GetTrackRuns() const { return runs_; }
  size_t GetTrackRunCount() const { return runs_.size(); }
  CTrackFragmentRunAtom* GetTrackRun(size_t index) const {
    return index < runs_.size() ? runs_[index] : nullptr;
  }
  uint64_t GetSampleCount() const;

  // Moves a duration or size that the samples of all runs share into the header.
  void PrepareForWrite();
  // Lays the runs' data out one after the other from `base`; kInvalidArgument if an offset would
  // not fit its field. A run that had no data offset grows by one.
  Status SetDataOffsets(uint64_t base);

 private:
  using CommonValue = uint32_t (CTrackFragmentRunAtom::*)() const;

  uint32_t ShareOrUnfold(uint32_t field, CommonValue common_value);

  CTrackFragmentHeaderAtom* header_ = nullptr;
  CMP4TrackFragmentBaseMediaDecodeTimeAtom* decode_time_ = nullptr;
  CMP4PicTypeAtom* sample_dependency_ = nullptr;
  CSubSampleInformationAtom* sub_sample_information_ = nullptr;
  std::vector<CTrackFragmentRunAtom*> runs_;
};

// "moof" (ISO/IEC 14496-12, 8.8.4): the samples that one fragment adds to a movie.
class CMovieFragmentAtom final : public CMP4ContainerAtom {
 public:
  CMovieFragmentAtom() : CMP4ContainerAtom("moof"_4cc) {}
  Status CreateChild(FourCC type) override;

  CMovieFragmentHeaderAtom* GetMovieFragmentHeader() const { return header_; }

  const std::vector<CTrackFragmentAtom*>& GetTrackFragments() const { return track_fragments_; }
  size_t GetTrackFragmentCount() const { return track_fragments_.size(); }
  CTrackFragmentAtom* GetTrackFragment(size_t index) const {
    return index < track_fragments_.size() ? track_fragments_[index] : nullptr;
  }
  uint64_t GetTrackFragmentSampleCount() const;  // Of all track fragments together.

  void PrepareForWrite();

 private:
  CMovieFragmentHeaderAtom* header_ = nullptr;
  std::vector<CTrackFragmentAtom*> track_fragments_;
};
