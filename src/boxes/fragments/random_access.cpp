/*
 * Builds and lays out the random access index of a fragmented file. The entries of a track share
 * one width for each kind of number, so adding an entry can only widen the table, and the layout
 * follows from the stored codes and the version. The container's UpdateSize has to run before
 * writing, so that the closing box states the final size.
 */
#include "boxes/fragments/random_access.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

uint8_t ShortestLengthCode(uint32_t number) {
  // 255 needs 8 bits and gives 0, 256 needs 9 and gives 1. The | 1 makes zero count as one bit.
  return static_cast<uint8_t>((std::bit_width(number | 1) - 1) / 8);
}

}  // namespace

void CTrackFragmentRandomAccessAtom::AddEntry(const Entry& entry) {
  // One time or offset beyond 32 bits widens both fields in all entries.
  if (!std::in_range<uint32_t>(std::max(entry.time, entry.moof_offset))) SetVersion(1);
  traf_code_ = std::max(traf_code_, ShortestLengthCode(entry.traf_number));
  trun_code_ = std::max(trun_code_, ShortestLengthCode(entry.trun_number));
  sample_code_ = std::max(sample_code_, ShortestLengthCode(entry.sample_number));
  entries_.push_back(entry);
}

void CTrackFragmentRandomAccessAtom::Fields(BoxIo& io) {
  // Codes 1, 0 and 2 pack to 18. When writing, the unpacking below gives the same codes back.
  uint32_t codes = traf_code_ << 4 | trun_code_ << 2 | sample_code_;
  io(track_id_, codes);
  traf_code_ = codes >> 4 & kCodeMask;
  trun_code_ = codes >> 2 & kCodeMask;
  sample_code_ = codes & kCodeMask;

  const bool is_wide = GetVersion() == 1;
  // The 3 adds the byte that each code leaves out: version 0 with all codes 0 takes 8 + 3 = 11
  // bytes.
  const uint32_t entry_size = (is_wide ? 16 : 8) + traf_code_ + trun_code_ + sample_code_ + 3;
  io.CountedList(entries_, entry_size, [&](Entry& entry) {
    io.Wide(is_wide, entry.time);
    io.Wide(is_wide, entry.moof_offset);
    io.Unsigned(entry.traf_number, traf_code_ + 1);
    io.Unsigned(entry.trun_number, trun_code_ + 1);
    io.Unsigned(entry.sample_number, sample_code_ + 1);
  });
}

Status CMovieFragmentRandomAccessAtom::CreateChild(FourCC type) {
  switch (type) {
    case "tfra"_4cc:
      return MakeChild(tracks_);
    case "mfro"_4cc:
      return MakeChild(size_box_);
    default:
      return Status::kNotSupported;
  }
}

Status CMovieFragmentRandomAccessAtom::UpdateSize() {
  RETURN_IF_FAILED(CMP4ContainerAtom::UpdateSize());
  if (!size_box_) return Status::kOk;
  if (!std::in_range<uint32_t>(GetSize())) return Status::kSizeMismatch;
  // Reordering the children leaves the total unchanged, so the size computed above still holds.
  AddChild(RemoveChild(size_box_));
  size_box_->SetParentSize(static_cast<uint32_t>(GetSize()));
  return Status::kOk;
}

void CMovieFragmentRandomAccessAtom::AddDefaultChildTypes() {
  for (const FourCC type : {"tfra"_4cc, "mfro"_4cc}) AddPendingChildType(type);
}
