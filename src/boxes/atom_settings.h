#pragma once

#include <cstdint>

#include "boxes/four_cc.h"

// What steers the reading and writing of boxes. Each thread has one record of its own; see
// CMP4BaseAtom::SetSettings.
struct MP4AtomSettings {
  // Reading.
  bool keep_avc_rate = true;     // Otherwise the rate derived from an AVC SPS is halved.
  bool start_code_form = false;  // AVC parameter sets stand behind start codes, not lengths.
  FourCC major_brand = 0;        // Of the file being read.

  // Writing. A profile adapts the boxes to what one kind of player expects.
  bool compact_profile = false;     // Edit lists, short handler names, plain ES descriptors.
  bool recorder_profile = false;    // Edit lists, short handler names, dependency tables.
  bool quicktime_profile = false;   // Edit lists, counted names, data handlers, dependency tables.
  bool quicktime_extended = false;  // With the above: version-1 sound entries, all track flags.
  bool all_sync_profile = false;    // No sync sample table; tracks are not part of the preview.
  bool dependency_profile = false;  // Edit lists and dependency tables.
  bool wide_times = false;          // Version-1 track and media headers.
  bool mark_avc_entries = false;    // A "uuid" box follows the "avcC".
  bool hevc_arrays_complete = false;
  uint32_t profile_number = 0;

  bool WantsDependencyTables() const {
    return recorder_profile || quicktime_profile || dependency_profile;
  }
  bool WantsEditLists() const { return compact_profile || WantsDependencyTables(); }

  bool CountsMediaTimeIn100ns() const {
    return wide_times && !IsDeceProfile() && (profile_number < 12 || profile_number > 16);
  }

  // The DECE common file format, protected or in the clear.
  bool IsDeceProfile() const { return IsProtectedDeceProfile() || profile_number == 11; }
  bool IsProtectedDeceProfile() const { return profile_number == 9; }

  // Sample entries are written as "encv" and "enca".
  bool ProtectsEntries() const {
    return IsProtectedDeceProfile() || profile_number == 15 || profile_number == 16;
  }
  // MPEG-2 video entries are written as "xdvc".
  bool NamesMpeg2Xdvc() const { return profile_number == 4; }
};
