#include "demux/table_indexer.h"

namespace {

constexpr size_t kMaxTracks = 255;
constexpr uint32_t kFallbackTimeScale = 600;

bool IsIndexedByChunk(const CMP4TrackAtom& track) {
  return IsUncompressedAudioFormat(track.GetSampleEntry(1)->format);
}

bool IsAdpcm(FourCC format) { return format == "ms\0\x02"_4cc || format == "ms\0\x11"_4cc; }

uint32_t Limit32(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// ADPCM whose entry states its packets: so many frames in so many bytes.
bool HasPackets(const SampleEntryRecord& entry) {
  return IsAdpcm(entry.format) && entry.samples_per_packet != 0 && entry.bytes_per_frame != 0;
}

uint32_t GetChunkSize(const SampleEntryRecord& entry, uint64_t frames) {
  if (HasPackets(entry)) return Limit32(frames / entry.samples_per_packet * entry.bytes_per_frame);
  if (IsAdpcm(entry.format)) return Limit32(frames);
  return Limit32(frames * entry.channel_count * ((GetBitsPerSample(entry) + 7u) / 8));
}

// The bytes of one frame. A frame of ADPCM takes less, and counts as one.
uint32_t GetFrameSize(const SampleEntryRecord& entry) {
  return IsAdpcm(entry.format) ? 1 : GetChunkSize(entry, 1);
}

// The frames in `bytes`, as GetChunkSize counts them. The frame size is not 0.
uint32_t GetFrameCount(const SampleEntryRecord& entry, uint64_t bytes) {
  if (HasPackets(entry)) return Limit32(bytes / entry.bytes_per_frame * entry.samples_per_packet);
  return Limit32(bytes / GetFrameSize(entry));
}

// 0 for a sample that a table cut short has no size for.
uint32_t GetSizeOf(CMP4SampleSizeAtom& sizes, uint32_t sample) {
  uint64_t offset_in_chunk = 0;
  uint32_t size = 0;
  return Failed(sizes.GetSampleSize(sample, sample, offset_in_chunk, size)) ? 0 : size;
}

// Whether "stsz" gives some sample more than one frame. Then a sample is whatever "stsz" and "stts"
// make it (ISO/IEC 14496-12, 8.7.3), and not one frame, as in the classic QuickTime form, where
// "stsc" counts the frames of a chunk.
bool HasSamplesOfManyFrames(CMP4SampleSizeAtom& sizes, const SampleEntryRecord& entry) {
  const uint32_t frame_size = GetFrameSize(entry);
  const uint32_t count = sizes.GetSampleCount();
  if (frame_size == 0) return false;
  if (sizes.GetConstantSize() != 0) return count != 0 && sizes.GetConstantSize() > frame_size;
  for (uint32_t sample = 1; sample <= count; ++sample) {
    if (GetSizeOf(sizes, sample) > frame_size) return true;
  }
  return false;
}

// The bytes of the next `count` samples, which follow `next_sample`; nothing if "stsz" has no size
// for any of them.
std::optional<uint64_t> TakeChunkBytes(CMP4SampleSizeAtom& sizes, uint32_t count,
                                       uint64_t& next_sample) {
  const uint64_t first = next_sample;
  const uint64_t end = std::min(first + count, uint64_t{sizes.GetSampleCount()} + 1);
  if (first >= end) return std::nullopt;
  next_sample = end;
  if (sizes.GetConstantSize() != 0) return (end - first) * sizes.GetConstantSize();
  uint64_t bytes = 0;
  for (auto sample = static_cast<uint32_t>(first); sample < end; ++sample) {
    bytes += GetSizeOf(sizes, sample);
  }
  return bytes;
}

// The media time of an edit that is the only one and spans the whole track.
int64_t GetEditOffset(const CMP4TrackAtom& track) {
  const CMP4EditListAtom* edits = track.GetEditList();
  if (!edits || edits->GetEntryCount() != 1 || edits->GetVersion() > 1) return 0;
  const EditListEntry& edit = *edits->GetEntry(0);
  const bool applies = edit.media_rate_integer == 1 && edit.media_time > 0 &&
                       edit.segment_duration == track.GetDuration() &&
                       track.GetMediaTimeScale() != 0;
  return applies ? edit.media_time : 0;
}

// `composition` may be null. Sets `earliest_start` to the smallest start among the samples.
Status IndexTrack(CMP4SampleTableAtom& table, CMP4CompositionTimeToSampleAtom* composition,
                  TrackIndex& index, int64_t& earliest_start) {
  const uint32_t count = table.GetSampleCount();
  for (uint32_t number = 0; number < count; ++number) {
    SampleInfo sample;
    RETURN_IF_FAILED(table.GetNextSampleInfo(sample));
    index.UseDescription(sample.description_index);
    index.Append(sample.offset, sample.size, static_cast<uint32_t>(sample.duration),
                 composition ? composition->GetNextOffset() : 0,
                 number == 0 || sample.offset == sample.sync_offset);
    const int64_t start = index[number].start_units;
    if (number == 0 || start < earliest_start) earliest_start = start;
  }
  return Status::kOk;
}

void IndexPcmTrack(CMP4SampleTableAtom& table, const SampleEntryRecord& entry, TrackIndex& index) {
  // Where a sample is a frame, "stsc" counts the frames of each chunk, and "stsz" is not read.
  CMP4SampleSizeAtom* sizes = table.GetSampleSizes();
  if (sizes && !HasSamplesOfManyFrames(*sizes, entry)) sizes = nullptr;
  uint64_t next_sample = 1;
  uint32_t samples = 0;
  for (uint32_t done = 0; done < table.GetChunkCount(); ++done) {
    const ChunkInfo chunk = table.GetChunkInfo(done + 1);
    if (chunk.sample_count != 0) samples = chunk.sample_count;
    if (samples == 0) return;
    if (!sizes) {
      index.Append(chunk.offset, GetChunkSize(entry, samples), samples, 0, false);
      continue;
    }
    const std::optional<uint64_t> bytes = TakeChunkBytes(*sizes, samples, next_sample);
    if (!bytes) return;
    index.Append(chunk.offset, Limit32(*bytes), GetFrameCount(entry, *bytes), 0, false);
  }
}

bool IsIndexable(const CMP4TrackAtom& track) {
  switch (track.GetHandlerType()) {
    case "odsm"_4cc:
    case "sdsm"_4cc:
    case "soun"_4cc:
    case "subt"_4cc:
    case "tmcd"_4cc:
    case "vide"_4cc:
      return track.IsMediaSupported() && track.GetSampleEntry(1) != nullptr;
    default:
      return false;
  }
}

}  // namespace

std::vector<const CMP4TrackAtom*> GetIndexableTracks(const CMP4MovieAtom& movie) {
  const std::span all(movie.GetTracks());
  std::vector<const CMP4TrackAtom*> tracks;
  for (const CMP4TrackAtom* track : all.first(std::min(all.size(), kMaxTracks))) {
    if (IsIndexable(*track)) tracks.push_back(track);
  }
  return tracks;
}

uint32_t GetTimeScale(const CMP4TrackAtom& track) {
  for (const uint32_t candidate : {track.GetMediaTimeScale(), track.GetEntryRate()}) {
    if (candidate != 0) return candidate;
  }
  return kFallbackTimeScale;
}

uint32_t CountTableEntries(const CMP4TrackAtom& track) {
  const CMP4SampleTableAtom& table = *track.GetSampleTable();
  return IsIndexedByChunk(track) ? table.GetChunkCount() : table.GetSampleCount();
}

uint16_t GetBitsPerSample(const SampleEntryRecord& entry) {
  switch (entry.format) {
    case "alaw"_4cc:
    case "ulaw"_4cc:
      return 1;
    case "in24"_4cc:
      return 24;
    case "fl32"_4cc:
    case "in32"_4cc:
      return 32;
    case "fl64"_4cc:
      return 64;
    default:
      return IsAdpcm(entry.format) ? 1 : entry.sample_size;
  }
}

Status IndexTables(const CMP4TrackAtom& track, Timing timing, TrackIndex& index) {
  CMP4SampleTableAtom& table = *track.GetSampleTable();
  const bool is_by_chunk = IsIndexedByChunk(track);
  CMP4CompositionTimeToSampleAtom* composition = table.GetCompositionTimeToSample();
  // A single run delays all samples alike, and is not applied.
  if (timing == Timing::kDecoding || is_by_chunk ||
      (composition && composition->GetEntryCount() < 2)) {
    composition = nullptr;
  }

  Status status = Status::kOk;
  int64_t earliest_start = 0;
  table.SetSequentialAccess(true);
  if (is_by_chunk) {
    IndexPcmTrack(table, *track.GetSampleEntry(1), index);
  } else {
    status = IndexTrack(table, composition, index, earliest_start);
  }
  table.SetSequentialAccess(false);
  index.EndTables(is_by_chunk, composition != nullptr);

  if (timing == Timing::kPresentation) {
    const int64_t edit_offset = GetEditOffset(track);
    index.ShiftTimes(edit_offset > 0 ? edit_offset : -earliest_start);
  }
  return status;
}
