#pragma once

#include <cstdint>
#include <vector>

#include "boxes/four_cc.h"

// The totals of one indexed track.
struct TrackFileInfo {
  uint32_t track_id = 0;
  FourCC handler = 0;
  FourCC codec = 0;  // The format of the first sample entry.
  uint64_t sample_count = 0;
  uint64_t bytes = 0;
  double duration_seconds = 0;
  uint32_t largest_sample = 0;
};

// The totals of one file.
struct MovieFileInfo {
  double duration_seconds = 0;
  // From the first byte of the first "mdat" payload to just behind the last of them all, or behind
  // the last sample where that lies beyond the end of the file.
  uint64_t media_start = 0;
  uint64_t media_end = 0;
  std::vector<TrackFileInfo> tracks;
};
