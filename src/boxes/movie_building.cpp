#include <algorithm>
#include <memory>

#include "boxes/metadata/dece_metadata.h"
#include "boxes/movie.h"
#include "boxes/opaque_atoms.h"
#include "spl/saturate.h"

namespace {

constexpr double kReserveFactor = 1.3;

uint64_t Rescale(uint64_t ticks, uint32_t from_scale, uint32_t to_scale) {
  if (from_scale == 0) return 0;
  const uint64_t rest = (ticks % from_scale * to_scale + from_scale / 2) / from_scale;
  return ticks / from_scale * to_scale + rest;
}

}  // namespace

CMP4TrackAtom* CMP4MovieAtom::GetTrackById(uint32_t track_id, bool create) {
  CMP4TrackAtom* track = GetTrackById(track_id);
  if (track || !create || Failed(CreateTrack(track_id))) return track;

  track = GetTrackById(track_id);
  if (object_descriptor_) object_descriptor_->AddTrackId(track_id);
  static_cast<void>(UpdateNextTrackId());
  if (GetSettings().wide_times) {
    track->GetTrackHeader()->SetVersion(1);
    track->GetMediaHeader()->SetVersion(1);
  }
  return track;
}

Status CMP4MovieAtom::RemoveTrack(uint32_t track_id) {
  const auto found = std::ranges::find(tracks_, track_id, &CMP4TrackAtom::GetTrackId);
  if (found == tracks_.end()) return Status::kMissing;
  const auto index = static_cast<size_t>(found - tracks_.begin());
  if (track_cursor_ >= index) track_cursor_ = track_cursor_ == index ? 0 : track_cursor_ - 1;
  RemoveChild(*found);
  tracks_.erase(found);
  if (object_descriptor_) object_descriptor_->RemoveTrackId(track_id);
  return Status::kOk;
}

Status CMP4MovieAtom::UpdateNextTrackId() {
  if (tracks_.empty()) return Status::kMalformed;
  if (!header_) return Status::kMissing;
  const CMP4TrackAtom* largest = *std::ranges::max_element(tracks_, CompareTrackIds);
  header_->SetNextTrackId(SaturatingAdd(largest->GetTrackId(), uint32_t{1}));
  return Status::kOk;
}

template <class Operation>
Status CMP4MovieAtom::WithTrack(uint32_t track_id, Operation operation) {
  CMP4TrackAtom* track = GetTrackById(track_id, /*create=*/true);
  return track ? operation(*track) : Status::kMissing;
}

template <class Operation>
Status CMP4MovieAtom::WithSampleTable(uint32_t track_id, Operation operation) {
  return WithTrack(track_id, [&](CMP4TrackAtom& track) {
    CMP4SampleTableAtom* table = track.GetSampleTable();
    return table ? operation(*table) : Status::kMissing;
  });
}

template <class Operation>
Status CMP4MovieAtom::WithEverySampleTable(Operation operation) {
  for (const CMP4TrackAtom* track : tracks_) {
    CMP4SampleTableAtom* table = track->GetSampleTable();
    RETURN_IF_FAILED(table ? operation(*table) : Status::kMissing);
  }
  return Status::kOk;
}

Status CMP4MovieAtom::AddTrackFromRecord(uint32_t track_id, const StreamDescription& stream,
                                         const SampleEntryExtra& extra) {
  return WithTrack(track_id, [&](auto& track) { return track.Describe(stream, extra); });
}

Status CMP4MovieAtom::AddSystemTrack(uint32_t track_id, FourCC kind) {
  RETURN_IF_FAILED(WithTrack(track_id, [&](auto& track) { return track.SetSystemKind(kind); }));
  return UpdateNextTrackId();
}

Status CMP4MovieAtom::SetTrackHandler(uint32_t track_id, FourCC handler_type, FourCC codec) {
  return WithTrack(track_id, [&](auto& track) { return track.SetHandler(handler_type, codec); });
}

Status CMP4MovieAtom::SetTrackTimeScale(uint32_t track_id, uint32_t time_scale) {
  return WithTrack(track_id, [&](auto& track) { return track.SetTimeScale(time_scale); });
}

Status CMP4MovieAtom::SetTrackDimensions(uint32_t track_id, uint16_t width, uint16_t height) {
  return WithTrack(track_id, [&](auto& track) { return track.SetDimensions(width, height); });
}

Status CMP4MovieAtom::BuildElementaryStreamDescriptor(FourCC handler_type,
                                                      SPL_MPEG4::MPEG4DescriptorES& out,
                                                      uint32_t& track_id) const {
  const CMP4TrackAtom* track = GetTrackByHandlerType(handler_type);
  if (!track) return Status::kMissing;
  track_id = track->GetTrackId();
  return track->BuildElementaryStreamDescriptor(out);
}

Status CMP4MovieAtom::SetTrackBitrate(uint32_t track_id, uint64_t total_bytes, uint32_t max_bitrate,
                                      double seconds) {
  return WithSampleTable(
      track_id, [&](auto& table) { return table.SetBitrate(total_bytes, max_bitrate, seconds); });
}

Status CMP4MovieAtom::AddSample(uint32_t track_id, uint64_t offset, uint32_t size,
                                PictureType picture_type, int64_t duration_27mhz) {
  return WithSampleTable(track_id, [&](auto& table) {
    return table.AddSample(offset, size, picture_type, duration_27mhz);
  });
}

Status CMP4MovieAtom::AddAudioChunk(uint32_t track_id, uint64_t offset, uint32_t size,
                                    uint32_t bytes_per_sample, uint32_t sample_delta) {
  return WithSampleTable(track_id, [&](auto& table) {
    return table.AddAudioChunk(offset, size, bytes_per_sample, sample_delta);
  });
}

Status CMP4MovieAtom::AddCompositionOffset(uint32_t track_id, int32_t offset_100ns) {
  return WithSampleTable(track_id,
                         [&](auto& table) { return table.AddCompositionOffset(offset_100ns); });
}

Status CMP4MovieAtom::SetCompositionOffsets(uint32_t track_id,
                                            std::span<const int32_t> offsets_100ns) {
  return WithSampleTable(track_id,
                         [&](auto& table) { return table.SetCompositionOffsets(offsets_100ns); });
}

Status CMP4MovieAtom::FinishTrackTables(uint32_t track_id, bool collapse_durations,
                                        bool collapse_sizes) {
  return WithSampleTable(track_id, [&](auto& table) {
    return table.FinishTables(collapse_durations, collapse_sizes);
  });
}

Status CMP4MovieAtom::UseLargeChunkOffsets(uint64_t file_size) {
  return WithEverySampleTable([&](auto& table) { return table.UseLargeChunkOffsets(file_size); });
}

Status CMP4MovieAtom::ShiftChunkOffsets(uint64_t delta) {
  return WithEverySampleTable([&](auto& table) { return table.ShiftChunkOffsets(delta); });
}

void CMP4MovieAtom::ClearSampleTables() {
  for (const CMP4TrackAtom* track : tracks_) {
    if (CMP4SampleTableAtom* table = track->GetSampleTable()) table->ClearTables();
  }
}

Status CMP4MovieAtom::UpdateDurations() {
  if (!header_) return Status::kMissing;
  uint64_t longest = 0;
  for (CMP4TrackAtom* track : tracks_) {
    CMP4MediaHeaderAtom* media = track->GetMediaHeader();
    const CMP4SampleTableAtom* table = track->GetSampleTable();
    if (!media || !table || !table->GetTimeToSample()) return Status::kMissing;
    if (header_->GetTimeScale() == 0) header_->SetTimeScale(media->GetTimeScale());
    media->SetDuration(table->GetTimeToSample()->GetTotalDuration());
    track->SetDuration(
        Rescale(media->GetDuration(), media->GetTimeScale(), header_->GetTimeScale()));
    longest = std::max(longest, track->GetDuration());
  }
  header_->SetDuration(longest);
  return UpdateNextTrackId();
}

Status CMP4MovieAtom::SetDuration(uint64_t duration) {
  if (!header_) return Status::kMissing;
  header_->SetDuration(duration);
  DECENS::CDECEReqMetaXMLAtom* metadata = GetDeceRequiredMetadata();
  if (metadata && header_->GetTimeScale() != 0) {
    metadata->SetRunLength(duration / header_->GetTimeScale());
    metadata->SerializeDocument();
  }
  return Status::kOk;
}

Status CMP4MovieAtom::ReserveSpace() {
  if (reserved_size_ != 0) return Status::kOk;
  if (!FindChild("free"_4cc)) {
    RETURN_IF_FAILED(UpdateSize());
    AddChild(std::make_unique<CMP4FreeSpaceAtom>())
        .SetDataSize(Saturate<uint64_t>(kReserveFactor * static_cast<double>(GetSize())));
  }
  RETURN_IF_FAILED(UpdateSize());
  reserved_size_ = GetSize();
  return Status::kOk;
}

Status CMP4MovieAtom::UpdateSize() {
  auto* spare = reserved_size_ != 0 ? FindChild<CMP4FreeSpaceAtom>("free"_4cc) : nullptr;
  if (spare) {
    spare->SetDataSize(0);
    RETURN_IF_FAILED(CMP4ContainerAtom::UpdateSize());
    // Writing more than was reserved would overwrite what lies behind the box.
    if (GetSize() > reserved_size_) return Status::kSizeMismatch;
    spare->SetDataSize(reserved_size_ - GetSize());
  }
  return CMP4ContainerAtom::UpdateSize();
}
