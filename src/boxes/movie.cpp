/*
 * Builds the movie's children by type and keeps direct pointers to some of them, with the tracks
 * also in a list of their own. The children own the boxes; the list and the pointers only refer to
 * them, so both sides have to change together. Lookups by id or handler search the list, while
 * GetFirstTrack and GetNextTrack share one cursor that CreateTrack adjusts. A "meta" box takes a
 * longer path, since its form is found by trying.
 */
#include "boxes/movie.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "boxes/fragments/protection_system_header.h"
#include "boxes/metadata/dece_metadata.h"
#include "boxes/metadata/meta.h"

namespace {

// Gives the copy the position that the body had: a header at 1000 of which 8 bytes were read puts
// it at 1008.
Status ReadBodyFromMemory(CMP4BaseAtom& box, const CMP4BaseAtom& header, ByteView body) {
  CMP4BaseStream stream(body);
  stream.SetBaseOffset(header.GetOffset() + header.GetBytesRead());
  return box.ReadBody(header, stream);
}

}  // namespace

Status CMP4MovieAtom::CreateChild(FourCC type) {
  switch (type) {
    case "mvhd"_4cc:
      return MakeChild(header_);
    case "iods"_4cc:
      return MakeChild(object_descriptor_);
    case "trak"_4cc:
      return CreateTrack(std::nullopt);
    case "uuid"_4cc:
      return MakeChild(extended_);
    case "mvex"_4cc:
      return MakeChild(movie_extends_);
    case "pssh"_4cc:
      return MakeChild<CProtectionSysSpecHeaderAtom>();
    case "meta"_4cc:
      if (GetSettings().major_brand == "qt  "_4cc) return Status::kNotSupported;
      return CreateMeta(/*as_container=*/false);
    default:
      return Status::kNotSupported;
  }
}

void CMP4MovieAtom::AddDefaultChildTypes() {
  AddPendingChildType("mvhd"_4cc);
  if (GetSettings().IsProtectedDeceProfile()) AddPendingChildType("pssh"_4cc);
}

Status CMP4MovieAtom::CreateTrack(std::optional<uint32_t> track_id) {
  auto track = std::make_unique<CMP4TrackAtom>();
  // Unlike other children, a track that is cut off by the end of the data is not kept.
  const Status status = FillChild(*track);
  if (status != Status::kOk) return status;
  if (track_id) track->GetTrackHeader()->SetTrackId(*track_id);

  // Here track 1 goes to the front of the list and right behind the first child. The cursor moves
  // up by one to stay on the same track. CreateChild passes no id, so its tracks are appended.
  if (GetSettings().recorder_profile && track_id == 1u && !GetChildren().empty()) {
    if (!tracks_.empty()) ++track_cursor_;
    tracks_.insert(tracks_.begin(), track.get());
    return InsertChildAfter(std::move(track), GetChildren().front()->GetType());
  }
  tracks_.push_back(&AddChild(std::move(track)));
  if (tracks_.size() == 1) track_cursor_ = 0;
  return Status::kOk;
}

Status CMP4MovieAtom::CreateMeta(bool as_container) {
  if (as_container) return MakeChild(meta_);
  // The full form can only be read, so it needs a pending header.
  if (!GetPendingHeader()) return Status::kNotSupported;
  return ReadMeta(*GetPendingHeader(), *GetPendingStream());
}

// Only a trial tells the two forms apart, and not every stream can go back for a second one.
Status CMP4MovieAtom::ReadMeta(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  const uint64_t body_size = header.GetBytesUnread();
  // The body is copied into memory whole, hence the limit of 32 bits.
  if (header.IsUndersized() || !std::in_range<uint32_t>(body_size)) return Status::kNotSupported;
  BoxReader in(stream, body_size);
  const Bytes body = in.GetRest();
  if (!in.IsOk()) return in.GetStatus();

  // The whole box is at hand, so a child that claims more than that does not end the movie.
  RemoveChild(std::exchange(meta_, nullptr));
  // The full box goes first because it rejects the other form by its first word. Each trial has
  // its own stream over the copy and starts at the beginning. A full box is not stored in meta_,
  // which stays null, and has to be found by its type.
  if (auto full_box = std::make_unique<CGenericMetaAtom>();
      !Failed(ReadBodyFromMemory(*full_box, header, body))) {
    AddChild(std::move(full_box));
    return Status::kOk;
  }
  auto container = std::make_unique<CMetaAtom>();
  RETURN_IF_FAILED(ReadBodyFromMemory(*container, header, body));
  meta_ = &AddChild(std::move(container));
  return Status::kOk;
}

DECENS::CDECEReqMetaXMLAtom* CMP4MovieAtom::GetDeceRequiredMetadata() const {
  const auto* meta = FindChild<CGenericMetaAtom>("meta"_4cc);
  const auto* handler = meta ? meta->FindChild<CMP4HandlerReferenceAtom>("hdlr"_4cc) : nullptr;
  if (!handler || handler->GetHandlerType() != "cfmd"_4cc) return nullptr;
  return meta->FindChild<DECENS::CDECEReqMetaXMLAtom>("xml "_4cc);
}

// A header duration of 0 gives way to that of the longest track. Without a header the result is 0,
// even if there are tracks.
uint64_t CMP4MovieAtom::GetDuration() const {
  if (!header_) return 0;
  if (header_->GetDuration() != 0) return header_->GetDuration();
  uint64_t longest = 0;
  for (const CMP4TrackAtom* track : tracks_) longest = std::max(longest, track->GetDuration());
  return longest;
}

CMP4TrackAtom* CMP4MovieAtom::GetTrackById(uint32_t track_id) const {
  const auto found = std::ranges::find(tracks_, track_id, &CMP4TrackAtom::GetTrackId);
  return found != tracks_.end() ? *found : nullptr;
}

CMP4TrackAtom* CMP4MovieAtom::GetTrackByHandlerType(FourCC handler_type) const {
  const auto found = std::ranges::find(tracks_, handler_type, &CMP4TrackAtom::GetHandlerType);
  return found != tracks_.end() ? *found : nullptr;
}

CMP4TrackAtom* CMP4MovieAtom::GetFirstTrack() {
  track_cursor_ = 0;
  return GetTrackByIndex(track_cursor_);
}

CMP4TrackAtom* CMP4MovieAtom::GetNextTrack() {
  // The cursor may rest one past the last track before it wraps: with two tracks it goes 0, 1, 2
  // and back to 0.
  track_cursor_ = track_cursor_ < tracks_.size() ? track_cursor_ + 1 : 0;
  return GetTrackByIndex(track_cursor_);
}
