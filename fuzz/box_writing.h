#pragma once

#include "boxes/base_atom.h"
#include "checks.h"
#include "choices.h"

// What the targets that read and build boxes have in common.

inline void ChooseBoxSettings(Choices& choices) {
  CMP4BaseAtom::SetSettings({.keep_avc_rate = choices.Flag(),
                             .start_code_form = choices.Flag(),
                             .major_brand = choices.Rarely() ? "qt  "_4cc : "isom"_4cc,
                             .compact_profile = choices.Rarely(),
                             .recorder_profile = choices.Rarely(),
                             .quicktime_profile = choices.Flag(),
                             .quicktime_extended = choices.Flag(),
                             .all_sync_profile = choices.Rarely(),
                             .dependency_profile = choices.Rarely(),
                             .wide_times = choices.Flag(),
                             .mark_avc_entries = choices.Flag(),
                             .hevc_arrays_complete = choices.Flag(),
                             .profile_number = choices.OneOf<uint32_t>({0, 4, 9, 11, 12, 15})});
}

// A box may refuse to be written, but not write anything other than its size.
inline void WriteBox(CMP4BaseAtom& box) {
  if (box.UpdateSize() != Status::kOk) return;
  CMP4BaseStream stream;
  stream.AllocateWriteBuffer(box.GetSize());
  if (box.Write(stream) == Status::kOk) REQUIRE(stream.GetBytesWritten() == box.GetSize());
}
