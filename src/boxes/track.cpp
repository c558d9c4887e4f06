/*
 * Creates the child boxes of a track and answers queries by walking down through them, from media
 * to media information, sample table and sample description. Each step tests the pointer that the
 * step before returned, so an incomplete track yields a fallback value instead of a null access.
 * The child pointers are set as CreateChild makes the boxes, and the queries depend on nothing
 * else but the flag that IsSyncSample uses up.
 */
#include "boxes/track.h"

#include <utility>

#include "spl/saturate.h"
#include "spl/time_units.h"

namespace {

// One more than the largest 32-bit count. It stands in for the count in GetAverageSampleRate when
// there is no sample size table.
constexpr double kUnknownSampleCount = 0x1p32;

}  // namespace

Status CMP4TrackAtom::CreateChild(FourCC type) {
  switch (type) {
    case "tkhd"_4cc:
      return MakeChild(header_);
    case "edts"_4cc:
      return CreateEdit();
    case "tref"_4cc:
      return MakeChild(references_);
    case "mdia"_4cc:
      return MakeChild(media_);
    case "uuid"_4cc:
      return MakeChild(extended_);
    default:
      return Status::kNotSupported;
  }
}

// The edit list is optional, and most of it is never applied: one whose fields do not fit in its
// box is passed over as if it were not there, rather than costing the track and with it the file.
// A failure to read the data still goes on up.
Status CMP4TrackAtom::CreateEdit() {
  CMP4EditAtom* edit = nullptr;
  const Status status = MakeChild(edit);
  // Returns before edit_ is touched, so an edit box that was accepted earlier stays in use. The
  // status is the same one that CreateChild gives for a type it does not know.
  if (status == Status::kReadPastBox) return Status::kNotSupported;
  // A later edit box replaces an earlier one. The member already points to the new box when the
  // old one is removed, so it is not left dangling. This also happens when `status` is another
  // failure, which is then passed on.
  if (edit) RemoveChild(std::exchange(edit_, edit));
  return status;
}

void CMP4TrackAtom::AddDefaultChildTypes() {
  AddPendingChildType("tkhd"_4cc);
  // An edit box is a default child only if the settings want one, while a track that is read
  // accepts it regardless.
  if (GetSettings().WantsEditLists()) AddPendingChildType("edts"_4cc);
  AddPendingChildType("mdia"_4cc);
}

CMP4MediaHeaderAtom* CMP4TrackAtom::GetMediaHeader() const {
  return media_ ? media_->GetMediaHeader() : nullptr;
}

CMP4HandlerReferenceAtom* CMP4TrackAtom::GetHandlerReference() const {
  return media_ ? media_->GetHandlerReference() : nullptr;
}

CMP4MediaInformationAtom* CMP4TrackAtom::GetMediaInformation() const {
  return media_ ? media_->GetMediaInformation() : nullptr;
}

CMP4SampleTableAtom* CMP4TrackAtom::GetSampleTable() const {
  const CMP4MediaInformationAtom* information = GetMediaInformation();
  return information ? information->GetSampleTable() : nullptr;
}

CMP4SampleDescriptionAtom* CMP4TrackAtom::GetSampleDescription() const {
  const CMP4SampleTableAtom* table = GetSampleTable();
  return table ? table->GetSampleDescription() : nullptr;
}

FourCC CMP4TrackAtom::GetHandlerType() const {
  const CMP4HandlerReferenceAtom* handler = GetHandlerReference();
  // The fallback is a status value and not 0, so a test for 0 does not detect a missing handler.
  return handler ? handler->GetHandlerType() : kMissingValue;
}

uint32_t CMP4TrackAtom::GetMediaTimeScale() const {
  const CMP4MediaHeaderAtom* header = GetMediaHeader();
  return header ? header->GetTimeScale() : 0;
}

bool CMP4TrackAtom::IsMediaSupported() const {
  const CMP4SampleTableAtom* table = GetSampleTable();
  return table && table->IsSupported();
}

const SampleEntryRecord* CMP4TrackAtom::GetSampleEntry(uint32_t position) const {
  const CMP4SampleDescriptionAtom* description = GetSampleDescription();
  return description ? description->GetEntry(position) : nullptr;
}

ByteView CMP4TrackAtom::GetDecoderSpecificInfo(uint32_t index) const {
  const CMP4SampleDescriptionAtom* description = GetSampleDescription();
  return description ? description->GetDecoderSpecificInfo(index) : ByteView();
}

ByteView CMP4TrackAtom::GetConfigurationRecord(uint32_t index) const {
  const CMP4SampleDescriptionAtom* description = GetSampleDescription();
  return description ? description->GetConfigurationRecord(index) : ByteView();
}

uint32_t CMP4TrackAtom::GetEntryRate() const {
  if (!GetSampleDescription()) return 0;
  const SampleEntryRecord* entry = GetSampleEntry(1);
  if (!entry) return 1;
  const auto rate = Saturate<uint32_t>(entry->rate);
  // Only the whole part counts, so a rate of 0.5 falls back to the media time scale just as 0
  // does, while 44100 is returned as it is.
  return rate != 0 ? rate : GetMediaTimeScale();
}

uint32_t CMP4TrackAtom::GetAverageBitrate() const {
  const CMP4SampleDescriptionAtom* description = GetSampleDescription();
  return description ? description->GetAverageBitrate() : 0;
}

int32_t CMP4TrackAtom::GetSampleCount() const {
  const CMP4SampleTableAtom* table = GetSampleTable();
  // The status takes the place of the count, so a caller has to rule out the status values before
  // using the result as a number. GetChunkCount works the same way, but does not ask for sample
  // sizes.
  if (!table || !table->GetSampleSizes()) return static_cast<int32_t>(GetMissingTableStatus());
  return static_cast<int32_t>(table->GetSampleCount());
}

int32_t CMP4TrackAtom::GetChunkCount() const {
  const CMP4SampleTableAtom* table = GetSampleTable();
  if (!table) return static_cast<int32_t>(GetMissingTableStatus());
  return static_cast<int32_t>(table->GetChunkCount());
}

Status CMP4TrackAtom::GetNextSampleInfo(SampleInfo& info, bool no_chunk_offset) {
  CMP4SampleTableAtom* table = GetSampleTable();
  return table ? table->GetNextSampleInfo(info, no_chunk_offset) : GetMissingTableStatus();
}

bool CMP4TrackAtom::IsSyncSample(uint32_t sample) {
  const CMP4SampleTableAtom* table = GetSampleTable();
  if (!table) return false;
  CMP4SyncSampleAtom* sync_samples = table->GetSyncSamples();
  // Without a table the sample number is ignored: the first call gives true and uses up the flag,
  // and later calls give false. Asking twice about the first sample therefore gives two different
  // answers.
  return sync_samples ? sync_samples->IsSyncSample(sample) : std::exchange(is_first_sample_, false);
}

float CMP4TrackAtom::GetAverageSampleRate() const {
  // Covers a missing header as well as a stored 0, either of which would make the division below
  // fail.
  if (GetDuration() == 0) return 0;
  const CMP4SampleTableAtom* table = GetSampleTable();
  const double count =
      table && table->GetSampleSizes() ? table->GetSampleCount() : kUnknownSampleCount;
  return static_cast<float>(GetMediaTimeScale() * count / static_cast<double>(GetDuration()));
}

int64_t CMP4TrackAtom::GetAverageSampleDuration() const {
  const double rate = GetAverageSampleRate();
  // The rate is 0 without a duration, a media time scale or samples, and must not become a
  // divisor. A rate of 25 gives 400000.
  return rate > 0 ? Saturate<int64_t>(SPL::k100nsPerSecond / rate) : 0;
}

uint32_t CMP4TrackAtom::GetCurrentDelta() const {
  const CMP4SampleTableAtom* table = GetSampleTable();
  // This is 0 once the pending run has been flushed, even though the table still holds its
  // entries.
  return table && table->GetTimeToSample() ? table->GetTimeToSample()->GetCurrentDelta() : 0;
}
