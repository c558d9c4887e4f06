#pragma once

#include <optional>

#include "boxes/fragments/movie_fragment.h"
#include "boxes/fragments/sample_defaults.h"
#include "demux/track_index.h"

// Locates and indexes the track fragments of one "moof" (ISO/IEC 14496-12, 8.8.7 and 8.8.8), for
// both families. They are given in their order, as one may begin where the one before it ends.
class FragmentIndexer {
 public:
  struct Target {
    TrackIndex* index = nullptr;  // Null passes the samples over.
    bool is_video = false;
  };

  // `data_start` is the first payload byte of the "mdat" that follows `fragment`, if one does.
  FragmentIndexer(const CMovieFragmentAtom& fragment, std::optional<uint64_t> data_start);
  // For a fragment that no "mdat" follows before the data ends at `data_end`. Some muxers write
  // each "moof" behind the data that it describes, so a run is indexed where an offset of its own
  // or of its "tfhd" places all of its data before that end, and passed over elsewhere.
  static FragmentIndexer ForLastFragment(const CMovieFragmentAtom& fragment, uint64_t data_end);

  // `track_fragment` has a header, and `defaults` are those of that header and of the "trex". The
  // caller has held the number of samples against the data. kMalformed says that a sample's
  // duration, size or description index is not set.
  Status Index(const CTrackFragmentAtom& track_fragment, const FragmentSampleDefaults& defaults,
               Target target);

 private:
  uint64_t ChooseBase(const CTrackFragmentHeaderAtom& header,
                      const CTrackFragmentRunAtom& first_run) const;
  bool IsPlaced(const CTrackFragmentRunAtom& run, const FragmentSampleDefaults& defaults) const;
  Status IndexTrackRun(const CTrackFragmentRunAtom& run, const FragmentSampleDefaults& defaults,
                       bool are_flags_stated, Target target);
  Status PassOver(const CTrackFragmentRunAtom& run, const FragmentSampleDefaults& defaults);

  const CMovieFragmentAtom& fragment_;
  uint64_t cursor_;
  bool has_located_data_ = false;
  // Where the runs must end, if no media data follows the fragment; and whether an offset has put
  // the cursor into the file.
  std::optional<uint64_t> data_end_;
  bool is_cursor_placed_ = true;
};
