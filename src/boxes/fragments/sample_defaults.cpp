/*
 * Gathers the default sample values of a track fragment from its two sources into one structure
 * that tells an absent value from a zero. The fragment header's values come first and the track's
 * serve as the fallback, so the order in which the two are combined matters.
 */
#include "boxes/fragments/sample_defaults.h"

FragmentSampleDefaults FragmentSampleDefaults::Or(const FragmentSampleDefaults& fallback) const {
  // Presence decides, not value: a size of 0 here wins over 100 in the fallback. The track ID is
  // never taken from the fallback.
  return {.track_id = track_id,
          .base_data_offset = base_data_offset ? base_data_offset : fallback.base_data_offset,
          .description_index = description_index ? description_index : fallback.description_index,
          .duration = duration ? duration : fallback.duration,
          .size = size ? size : fallback.size,
          .flags = flags ? flags : fallback.flags};
}

FragmentSampleDefaults GetFragmentDefaults(const CTrackFragmentHeaderAtom& header) {
  FragmentSampleDefaults defaults{.track_id = header.GetTrackId()};
  if (header.HasBaseDataOffset()) defaults.base_data_offset = header.GetBaseDataOffset();
  if (header.HasSampleDescriptionIndex()) {
    defaults.description_index = header.GetSampleDescriptionIndex();
  }
  if (header.HasDefaultSampleDuration()) defaults.duration = header.GetDefaultSampleDuration();
  if (header.HasDefaultSampleSize()) defaults.size = header.GetDefaultSampleSize();
  if (header.HasDefaultSampleFlags()) defaults.flags = header.GetDefaultSampleFlags();
  return defaults;
}

FragmentSampleDefaults GetTrackExtendsDefaults(const CMovieExtendsAtom* movie_extends,
                                               uint32_t track_id) {
  const auto* box = movie_extends ? movie_extends->FindTrackExtends(track_id) : nullptr;
  if (!box) return {};
  // These four count as present even when they are 0. The base data offset stays absent, as only a
  // fragment header supplies one.
  return {.track_id = track_id,
          .description_index = box->GetDefaultSampleDescriptionIndex(),
          .duration = box->GetDefaultSampleDuration(),
          .size = box->GetDefaultSampleSize(),
          .flags = box->GetDefaultSampleFlags()};
}
