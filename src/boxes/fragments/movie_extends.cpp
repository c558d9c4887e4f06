/*
 * Gathers the children of "mvex" and finds the defaults of a track, through a map for boxes that
 * were read and by a scan for those added later.
 */
#include "boxes/fragments/movie_extends.h"

Status CMovieExtendsAtom::CreateChild(FourCC type) {
  switch (type) {
    case "trex"_4cc:
      return MakeChild(track_extends_);
    case "mehd"_4cc:
      return MakeChild<CMovieExtendsHeaderAtom>();
    default:
      return Status::kNotSupported;
  }
}

const CTrackExtendsAtom* CMovieExtendsAtom::FindTrackExtends(uint32_t track_id) const {
  const auto found = read_by_track_id_.find(track_id);
  if (found != read_by_track_id_.end()) return found->second;
  // The first `read_count_` boxes are in the map already, so the scan starts behind them.
  for (const CTrackExtendsAtom* added : std::span(track_extends_).subspan(read_count_)) {
    if (added->GetTrackId() == track_id) return added;
  }
  return nullptr;
}

void CMovieExtendsAtom::ReadFields(BoxReader& in) {
  CMP4ContainerAtom::ReadFields(in);
  for (const CTrackExtendsAtom* box : track_extends_) {
    // emplace keeps the entry that is there, so the first of two boxes with the same track wins.
    read_by_track_id_.emplace(box->GetTrackId(), box);
  }
  read_count_ = track_extends_.size();
}
