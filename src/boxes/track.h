#pragma once

#include "boxes/container_atom.h"
#include "boxes/edit_list.h"
#include "boxes/extended_atom.h"
#include "boxes/media.h"
#include "boxes/track_header.h"
#include "boxes/track_reference.h"

namespace SPL_MPEG4 {
class MPEG4DescriptorES;
}

// "trak" (ISO/IEC 14496-12, 8.3.1). It answers for the boxes below it: where one on the way is
// missing, a query gives null, 0, false or nothing unless it says otherwise.
class CMP4TrackAtom final : public CMP4ContainerAtom {
 public:
  // The ID of a track without a header, and the handler type of one without a handler.
  static constexpr auto kMissingValue = static_cast<uint32_t>(Status::kMissing);

  CMP4TrackAtom() : CMP4ContainerAtom("trak"_4cc) {}

  Status CreateChild(FourCC type) override;

  CMP4TrackHeaderAtom* GetTrackHeader() const { return header_; }
  CMP4EditListAtom* GetEditList() const { return edit_ ? edit_->GetEditList() : nullptr; }
  CMP4TrackReferenceAtom* GetTrackReference() const { return references_; }
  CMP4ExtendedAtom* GetExtended() const { return extended_; }
  CMP4MediaAtom* GetMedia() const { return media_; }
  CMP4MediaHeaderAtom* GetMediaHeader() const;
  CMP4HandlerReferenceAtom* GetHandlerReference() const;
  CMP4MediaInformationAtom* GetMediaInformation() const;
  CMP4SampleTableAtom* GetSampleTable() const;
  CMP4SampleDescriptionAtom* GetSampleDescription() const;

  uint32_t GetTrackId() const { return header_ ? header_->GetTrackId() : kMissingValue; }
  uint32_t GetTrackIdOrZero() const { return header_ ? header_->GetTrackId() : 0; }
  FourCC GetHandlerType() const;
  // In the movie's time scale.
  uint64_t GetDuration() const { return header_ ? header_->GetDuration() : 0; }
  uint32_t GetMediaTimeScale() const;
  bool IsMediaSupported() const;

  // Entries and configurations count from 1.
  const SampleEntryRecord* GetSampleEntry(uint32_t position) const;
  ByteView GetDecoderSpecificInfo(uint32_t index) const;
  ByteView GetConfigurationRecord(uint32_t index) const;
  // The whole part of the first entry's rate or, if that is 0, the media time scale; 1 without an
  // entry.
  uint32_t GetEntryRate() const;
  uint32_t GetAverageBitrate() const;

  // These three give the value of kMissing without a media box, and of kInvalidArgument without a
  // sample table; GetSampleCount also without sample sizes.
  int32_t GetSampleCount() const;
  int32_t GetChunkCount() const;
  Status GetNextSampleInfo(SampleInfo& info, bool no_chunk_offset = false);

  // Without a sync sample table, only the first sample that is asked about is one.
  bool IsSyncSample(uint32_t sample);
  float GetAverageSampleRate() const;
  int64_t GetAverageSampleDuration() const;  // In units of 100 ns.
  uint32_t GetCurrentDelta() const;

  // Building; the operations of CMP4MovieAtom that lead here say what these do.
  Status Describe(const StreamDescription& stream, const SampleEntryExtra& extra);
  Status SetHandler(FourCC handler_type, FourCC codec);
  Status SetSystemKind(FourCC kind);
  Status SetTimeScale(uint32_t time_scale);
  Status SetDimensions(uint16_t width, uint16_t height);
  Status BuildElementaryStreamDescriptor(SPL_MPEG4::MPEG4DescriptorES& out) const;

  void SetDuration(uint64_t duration) {
    if (header_) header_->SetDuration(duration);
  }
  // Refers to the stream on which `descriptor` depends, unless there is a "sync" reference already.
  Status AddSyncReference(const SPL_MPEG4::MPEG4DescriptorES& descriptor);

 private:
  void AddDefaultChildTypes() override;
  Status CreateEdit();
  void SetMediaTimeScale(uint32_t time_scale);
  Status GetMissingTableStatus() const {
    return media_ ? Status::kInvalidArgument : Status::kMissing;
  }

  CMP4TrackHeaderAtom* header_ = nullptr;
  CMP4EditAtom* edit_ = nullptr;
  CMP4TrackReferenceAtom* references_ = nullptr;
  CMP4MediaAtom* media_ = nullptr;
  CMP4ExtendedAtom* extended_ = nullptr;
  bool is_first_sample_ = true;
};

inline bool CompareTrackIds(const CMP4TrackAtom* a, const CMP4TrackAtom* b) {
  return a->GetTrackId() < b->GetTrackId();
}
