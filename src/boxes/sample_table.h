#pragma once

#include <optional>
#include <span>

#include "boxes/chunk_offset.h"
#include "boxes/container_atom.h"
#include "boxes/entries/sample_description.h"
#include "boxes/sample_dependency.h"
#include "boxes/sample_size.h"
#include "boxes/sample_to_chunk.h"
#include "boxes/sync_sample.h"
#include "boxes/time_to_sample.h"

// What the tables say of one sample.
struct SampleInfo {
  uint64_t offset = 0;
  uint64_t sync_offset = 0;  // Of the sync sample at or before it; 0 if there is none.
  uint32_t size = 0;
  int32_t duration = 0;  // In the media time scale.
  uint32_t description_index = 0;
};

struct ChunkInfo {
  uint64_t offset = 0;
  uint32_t sample_count = 0;
};

// "stbl" (ISO/IEC 14496-12, 8.5.1): combines its tables into the place, size, duration and sync
// point of each sample, and fills them as samples are added. Samples and chunks count from 1.
class CMP4SampleTableAtom final : public CMP4ContainerAtom {
 public:
  CMP4SampleTableAtom() : CMP4ContainerAtom("stbl"_4cc) {}

  Status Read(CMP4BaseStream& stream) override;
  Status CreateChild(FourCC type) override;

  CMP4SampleDescriptionAtom* GetSampleDescription() const { return description_; }
  CMP4TimeToSampleAtom* GetTimeToSample() const { return durations_; }
  CMP4CompositionTimeToSampleAtom* GetCompositionTimeToSample() const { return composition_; }
  CMP4SampleSizeAtom* GetSampleSizes() const { return sizes_; }
  CMP4SampleToChunkAtom* GetSampleToChunk() const { return chunks_; }
  CMP4ChunkOffsetAtom* GetChunkOffsets() const { return chunk_offsets_; }
  CMP4SyncSampleAtom* GetSyncSamples() const { return sync_samples_; }
  CMP4PartialSyncSampleAtom* GetPartialSyncSamples() const { return partial_sync_samples_; }
  CMP4PicTypeAtom* GetPicTypes() const { return picture_types_; }

  // A table that is damaged or does not fit its track is read all the same, but is not supported.
  bool IsSupported() const { return is_supported_; }
  // Whether there are "stsd", "stts", "stsc" and chunk offsets; reading demands them for support.
  bool HasRequiredTables() const { return description_ && durations_ && chunks_ && chunk_offsets_; }
  // Entries that do not fit `media_kind` are no failure, but end the support.
  Status ParseSampleDescriptions(FourCC media_kind);
  // Ends the support unless there are a sample entry and a size for each timed sample.
  bool CheckSupported();

  // Duration and sync offset come from cursors: they hold for one pass in order from sample 1.
  // With `no_chunk_offset`, offsets count from the start of the sample's chunk.
  Status GetSampleInfo(uint32_t sample, SampleInfo& info, bool no_chunk_offset = false);
  Status GetNextSampleInfo(SampleInfo& info, bool no_chunk_offset = false) {
    return GetSampleInfo(++last_sample_, info, no_chunk_offset);
  }
  void SetSequentialAccess(bool sequential);

  // The answers of single tables: kMissing or 0 without the table.
  Status GetChunkOfSample(uint32_t sample, ChunkOfSample& found);
  Status GetSampleSize(uint32_t sample, uint32_t first_in_chunk, uint64_t& offset_in_chunk,
                       uint32_t& size);
  uint32_t GetSampleDuration() { return durations_ ? durations_->GetSampleDuration() : 0; }
  uint32_t GetSampleCount() const { return sizes_ ? sizes_->GetSampleCount() : 0; }
  uint32_t GetChunkCount() const { return chunk_offsets_ ? chunk_offsets_->GetEntryCount() : 0; }
  uint64_t GetChunkOffset(uint32_t chunk) const;
  uint32_t GetSamplesPerChunk(uint32_t chunk);
  ChunkInfo GetChunkInfo(uint32_t chunk) {
    return {GetChunkOffset(chunk), GetSamplesPerChunk(chunk)};
  }

  // Building. Each operation gives kMissing if a table that it needs, or the sample entry, is not
  // there. Times are converted to the rate of the sample entry, unless a time scale has been set.
  void SetMediaTimeScale(uint32_t time_scale) { time_scale_ = time_scale; }
  // A track of nothing but kUnknown pictures, such as audio, consists of sync samples.
  Status AddSample(uint64_t offset, uint32_t size, PictureType picture_type,
                   int64_t duration_27mhz);
  // Adds a chunk of `size` bytes whose samples are alike; `sample_delta` is in the time scale.
  Status AddAudioChunk(uint64_t offset, uint32_t size, uint32_t bytes_per_sample,
                       uint32_t sample_delta = 1);
  // Either is given the offset of every sample, in decoding order.
  Status AddCompositionOffset(int32_t offset_100ns);
  Status SetCompositionOffsets(std::span<const int32_t> offsets_100ns);
  // Compacts the tables. Durations and sizes are collapsed only if they are all the same.
  Status FinishTables(bool collapse_durations, bool collapse_sizes);
  // Switches to 64-bit chunk offsets if a file of `file_size` bytes needs them.
  Status UseLargeChunkOffsets(uint64_t file_size);
  Status ShiftChunkOffsets(uint64_t delta);
  Status SetBitrate(uint64_t total_bytes, uint32_t max_bitrate, double seconds);
  void ClearTables();

 private:
  void AddDefaultChildTypes() override;
  Status CreateTable(FourCC type);

  const SampleEntryRecord* GetFirstEntry() const {
    return description_ ? description_->GetEntry(1) : nullptr;
  }
  uint32_t FindSyncSample(uint32_t sample);

  bool CanAddSamples() const { return HasRequiredTables() && sizes_ && GetFirstEntry(); }
  uint32_t GetTimeScale() const;
  uint32_t ConvertDuration(int64_t duration_27mhz);
  Status RecordSyncSample(uint32_t sample, PictureType type);
  Status RecordDependency(uint32_t sample, PictureType type);

  CMP4SampleDescriptionAtom* description_ = nullptr;
  CMP4TimeToSampleAtom* durations_ = nullptr;
  CMP4CompositionTimeToSampleAtom* composition_ = nullptr;
  CMP4SampleSizeAtom* sizes_ = nullptr;
  CMP4SampleToChunkAtom* chunks_ = nullptr;
  CMP4ChunkOffsetAtom* chunk_offsets_ = nullptr;
  CMP4SyncSampleAtom* sync_samples_ = nullptr;
  CMP4PartialSyncSampleAtom* partial_sync_samples_ = nullptr;
  CMP4PicTypeAtom* picture_types_ = nullptr;
  bool is_supported_ = true;

  uint32_t last_sample_ = 0;
  uint64_t last_sync_offset_ = 0;

  uint32_t time_scale_ = 0;
  double rounding_remainder_ = 0;  // Carried from one added duration to the next.
};

// Opening a file runs the following once for every sample, which is why it is inline.

inline Status CMP4SampleTableAtom::GetSampleInfo(uint32_t sample, SampleInfo& info,
                                                 bool no_chunk_offset) {
  if (!chunks_ || !sizes_) return Status::kMissing;
  ChunkOfSample place;  // Without any record, the first chunk holds every sample.
  if (chunks_->GetEntryCount() != 0) RETURN_IF_FAILED(chunks_->GetChunkOfSample(sample, place));

  uint64_t offset = 0;
  uint32_t size = 0;
  RETURN_IF_FAILED(sizes_->GetSampleSize(sample, place.first_sample, offset, size));
  if (chunk_offsets_ && !no_chunk_offset) {
    const std::optional<uint64_t> chunk_offset = chunk_offsets_->GetChunkOffset(place.chunk);
    if (!chunk_offset) return Status::kNotFound;
    offset += *chunk_offset;
  }

  const uint32_t sync_sample = FindSyncSample(sample);
  if (sync_sample == sample) last_sync_offset_ = offset;
  info = {.offset = offset,
          .sync_offset = sync_sample != 0 ? last_sync_offset_ : 0,
          .size = size,
          .duration = static_cast<int32_t>(GetSampleDuration()),
          .description_index = place.description_index};
  return Status::kOk;
}

// The nearer of the previous sync sample and the previous partial one.
inline uint32_t CMP4SampleTableAtom::FindSyncSample(uint32_t sample) {
  const bool is_listed = sync_samples_ && sync_samples_->HasEntries();
  const uint32_t full = is_listed ? sync_samples_->GetPreviousSyncSample(sample) : 0;
  const uint32_t partial =
      partial_sync_samples_ ? partial_sync_samples_->GetPreviousSyncSample(sample) : 0;
  if (partial > full) return partial;
  return is_listed ? full : sample;
}
