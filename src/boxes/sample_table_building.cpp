/*
 * Fills the tables as samples, audio chunks and composition offsets are added, and compacts,
 * adjusts or clears them. An addition keeps the tables in step: a size and a duration for each
 * sample, and an offset for each chunk that is opened. The tables for sync samples, dependencies
 * and composition offsets are created when first needed. Samples are numbered in the order of the
 * calls, and the rounding of one duration affects the next, so they have to be added in sequence.
 */
#include <cmath>

#include "boxes/sample_table.h"
#include "spl/saturate.h"
#include "spl/time_units.h"

namespace {

constexpr uint8_t kUnknownDependencies = 0;

// Skips null pointers. The void() gives both branches of the conditional the same type.
template <class... Table>
void ClearEach(Table*... tables) {
  ((tables ? tables->Clear() : void()), ...);
}

}  // namespace

Status CMP4SampleTableAtom::AddSample(uint64_t offset, uint32_t size, PictureType picture_type,
                                      int64_t duration_27mhz) {
  // Both checks come before the first change, so a sample refused here leaves the tables as they
  // were.
  if (!CanAddSamples()) return Status::kMissing;
  if (duration_27mhz < 0) return Status::kInvalidArgument;
  const uint32_t sample = sizes_->AppendSampleSize(size);
  durations_->AddSampleDelta(ConvertDuration(duration_27mhz));
  // Only a sample that opens a chunk adds an offset: 200 bytes at 1000 and a sample at 1200 share
  // a chunk, while one at 5000 opens another.
  if (chunks_->AddSample(offset, size)) chunk_offsets_->AddChunkOffset(offset);
  RETURN_IF_FAILED(RecordSyncSample(sample, picture_type));
  return RecordDependency(sample, picture_type);
}

uint32_t CMP4SampleTableAtom::GetTimeScale() const {
  // The entry is dereferenced unchecked if no time scale is set, so callers make sure of it first.
  return time_scale_ != 0 ? time_scale_ : Saturate<uint32_t>(GetFirstEntry()->rate);
}

// Rounds to the nearest unit, because most audio frames last no whole number of clock ticks.
uint32_t CMP4SampleTableAtom::ConvertDuration(int64_t duration_27mhz) {
  const double exact =
      static_cast<double>(duration_27mhz) * GetTimeScale() / SPL::k27MHzTicksPerSecond +
      rounding_remainder_;
  const double rounded = std::floor(exact + 0.5);
  // Keeps the error from adding up. At a time scale of 1000, three durations of 900000 ticks are
  // 33.33 units each and become 33, 34 and 33, which is exactly 100.
  rounding_remainder_ = exact - rounded;
  return Saturate<uint32_t>(rounded);
}

Status CMP4SampleTableAtom::RecordSyncSample(uint32_t sample, PictureType type) {
  if (GetSettings().all_sync_profile || type == PictureType::kUnknown) return Status::kOk;
  if (!sync_samples_) RETURN_IF_FAILED(CreateChild("stss"_4cc));
  if (type == PictureType::kIntra) {
    sync_samples_->AddSyncSample(sample);
  } else {
    // A track that has no intra picture so far still needs the table, or all its samples would
    // pass for sync samples.
    sync_samples_->KeepWhenEmpty();
  }
  return Status::kOk;
}

Status CMP4SampleTableAtom::RecordDependency(uint32_t sample, PictureType type) {
  if (!GetSettings().WantsDependencyTables()) return Status::kOk;
  if (!picture_types_) RETURN_IF_FAILED(CreateChild("sdtp"_4cc));
  // Nothing is written until a known type turns up. If that is sample 4, the loop below first
  // makes up for samples 1 to 3.
  if (type == PictureType::kUnknown && picture_types_->GetCount() == 0) return Status::kOk;

  // A byte belongs to a sample by its position, so pictures of unknown type need one as well.
  while (picture_types_->GetCount() < sample - 1) {
    picture_types_->AddDependencyByte(kUnknownDependencies);
  }
  picture_types_->AddPictureType(type);
  // Makes sure that the sample has its byte even if AddPictureType added none, so that the next
  // one keeps its position.
  if (picture_types_->GetCount() < sample) picture_types_->AddDependencyByte(kUnknownDependencies);
  return Status::kOk;
}

Status CMP4SampleTableAtom::AddAudioChunk(uint64_t offset, uint32_t size, uint32_t bytes_per_sample,
                                          uint32_t sample_delta) {
  if (!CanAddSamples()) return Status::kMissing;
  // A count of 0 must not get through, because the chunk table records at least one sample and
  // would disagree with the sizes. 4096 bytes at 4 per sample give 1024 samples.
  if (bytes_per_sample == 0 || size < bytes_per_sample) return Status::kInvalidArgument;
  const uint32_t count = size / bytes_per_sample;
  sizes_->AddSampleSize(bytes_per_sample, count);
  durations_->AddSampleDelta(sample_delta, count);
  chunks_->AddSample(offset, size, /*new_chunk=*/true, count);
  chunk_offsets_->AddChunkOffset(offset);
  return Status::kOk;
}

Status CMP4SampleTableAtom::AddCompositionOffset(int32_t offset_100ns) {
  if (!GetFirstEntry()) return Status::kMissing;
  if (!composition_) RETURN_IF_FAILED(CreateChild("ctts"_4cc));
  uint32_t time_scale = GetTimeScale();
  if (GetSettings().compact_profile || GetSettings().all_sync_profile) {
    // Rounds up to a multiple of 100, so 29970 becomes 30000 while 44100 stays.
    time_scale = Saturate<uint32_t>(std::ceil(time_scale / 100.0) * 100);
  }
  composition_->AddScaledOffset(offset_100ns, time_scale);
  return Status::kOk;
}

Status CMP4SampleTableAtom::SetCompositionOffsets(std::span<const int32_t> offsets_100ns) {
  if (!GetFirstEntry()) return Status::kMissing;
  if (offsets_100ns.empty()) return Status::kMalformed;
  if (!composition_) RETURN_IF_FAILED(CreateChild("ctts"_4cc));
  return composition_->BuildEntriesFromList(offsets_100ns, GetTimeScale());
}

Status CMP4SampleTableAtom::FinishTables(bool collapse_durations, bool collapse_sizes) {
  if (!chunks_ || !durations_ || !sizes_) return Status::kMissing;
  // The tracks of a fragmented file have no chunks.
  if (chunks_->GetEntryCount() != 0) RETURN_IF_FAILED(chunks_->CompactEntries());
  durations_->FlushPendingEntry();
  // Follows the flush, so that the pending entry is taken into account. Durations that differ are
  // no failure, hence the dropped result.
  if (collapse_durations) static_cast<void>(durations_->CollapseToSingleEntry());
  if (collapse_sizes) sizes_->SetUniformSize(true);
  return Status::kOk;
}

Status CMP4SampleTableAtom::UseLargeChunkOffsets(uint64_t file_size) {
  if (!chunk_offsets_) return Status::kMissing;
  // Only ever widens: a table that already has 64-bit offsets keeps them for a small file.
  if (CMP4ChunkOffsetAtom::NeedsLargeOffsets(file_size)) chunk_offsets_->SetLargeOffsets(true);
  return Status::kOk;
}

Status CMP4SampleTableAtom::ShiftChunkOffsets(uint64_t delta) {
  if (!chunk_offsets_) return Status::kMissing;
  chunk_offsets_->ShiftOffsets(delta);
  return Status::kOk;
}

Status CMP4SampleTableAtom::SetBitrate(uint64_t total_bytes, uint32_t max_bitrate, double seconds) {
  if (!description_) return Status::kMissing;
  const double average = seconds > 0 ? static_cast<double>(total_bytes) * 8 / seconds : 0;
  description_->SetBitrates(Saturate<uint32_t>(average), max_bitrate);
  return Status::kOk;
}

void CMP4SampleTableAtom::ClearTables() {
  // The sample description is left out and time_scale_ is kept, so samples can be added again at
  // once.
  ClearEach(durations_, composition_, sizes_, chunks_, chunk_offsets_, sync_samples_,
            partial_sync_samples_, picture_types_);
  is_supported_ = true;
  last_sample_ = 0;
  last_sync_offset_ = 0;
  rounding_remainder_ = 0;
}
