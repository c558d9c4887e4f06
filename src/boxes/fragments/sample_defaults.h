#pragma once

#include <optional>

#include "boxes/fragments/fragment_headers.h"
#include "boxes/fragments/movie_extends.h"
#include "boxes/fragments/track_run.h"

// What a "tfhd" or a "trex" gives the samples of a track fragment. A sample's value comes from its
// run, else from the "tfhd", else from the "trex":
//
//   const auto defaults = GetFragmentDefaults(tfhd).Or(GetTrackExtendsDefaults(mvex, track_id));
//   const std::optional<uint32_t> size = defaults.ChooseSize(run, run.GetEntry(i));
struct FragmentSampleDefaults {
  uint32_t track_id = 0;
  std::optional<uint64_t> base_data_offset;
  std::optional<uint32_t> description_index;
  std::optional<uint32_t> duration;
  std::optional<uint32_t> size;
  std::optional<uint32_t> flags;

  // These defaults, with those of `fallback` in the place of the absent ones.
  FragmentSampleDefaults Or(const FragmentSampleDefaults& fallback) const;

  std::optional<uint32_t> ChooseDuration(const CTrackFragmentRunAtom& run,
                                         const TrackRunEntry& entry) const {
    return run.HasSampleDurations() ? entry.sample_duration : duration;
  }
  std::optional<uint32_t> ChooseSize(const CTrackFragmentRunAtom& run,
                                     const TrackRunEntry& entry) const {
    return run.HasSampleSizes() ? entry.sample_size : size;
  }
};

FragmentSampleDefaults GetFragmentDefaults(const CTrackFragmentHeaderAtom& header);

// Nothing is present if `movie_extends` is null or has no "trex" for the track.
FragmentSampleDefaults GetTrackExtendsDefaults(const CMovieExtendsAtom* movie_extends,
                                               uint32_t track_id);
