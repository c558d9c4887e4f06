#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/byte_builder.h"
#include "support/sample_entries.h"
#include "support/table_boxes.h"

// Spells whole movie files: MovieFile({AacTrack(CountedSamples(3))}).

struct TrackSample {
  Bytes data;
  uint32_t duration = 40;
  int32_t composition_offset = 0;
  bool is_key = true;
  uint32_t description = 1;
};

// A chunk that is not stored: it reads the bytes of another, from `skip` bytes into it.
struct SharedChunk {
  size_t track = 0;  // Its place among the tracks.
  size_t chunk = 0;
  uint64_t skip = 0;
};

struct Track {
  std::string handler = "vide";
  std::vector<Bytes> entries;
  std::vector<TrackSample> samples;
  uint32_t time_scale = 1000;
  uint32_t id = 0;                         // 0 stands for the track's place, from 1.
  bool is_by_chunk = false;                // Each sample is a chunk of `duration` sound frames.
  std::vector<uint32_t> chunk_lengths;     // Samples in each chunk, if not one each.
  std::vector<uint32_t> stored_chunks;     // Chunks in the order of the media data, if not in turn.
  bool has_constant_size = false;          // "stsz" gives all samples the size of the first.
  std::optional<int32_t> edit_media_time;  // Of one edit that spans the track.
  // By the place of the chunk in the track.
  std::map<size_t, SharedChunk> shared_chunks;
};

struct MovieLayout {
  Bytes movie_boxes;  // Further children of the movie box, such as Mvex(...).
  bool is_movie_last = false;
  uint64_t gap = 0;  // Media data in front of the first sample that the result leaves out.
};

// "ftyp", "moov" and "mdat". Each sample is a chunk unless the track groups them, and the tracks
// take turns by chunk.
Bytes MovieFile(const std::vector<Track>& tracks, const MovieLayout& layout = {});

// Sample i is `size` bytes of the value first + i.
std::vector<TrackSample> CountedSamples(size_t count, size_t size = 10, uint8_t first = 1);
std::vector<Bytes> DataOf(const std::vector<TrackSample>& samples);

// The parameter sets of AvcEntry, without start codes: 160x96, Baseline, level 1.1.
Bytes AvcSps();
Bytes AvcPps();
Bytes AvcConfigurationBox(uint8_t length_size = 4, const Bytes& sps = AvcSps(),
                          const Bytes& pps = AvcPps());
Bytes AvcEntry(uint8_t length_size = 4, const Bytes& sps = AvcSps(), const Bytes& pps = AvcPps());
Bytes EsDescriptorBox(uint8_t object_type, const Bytes& decoder_specific_info);

// A video track whose samples are never looked into or converted.
Track OpaqueVideoTrack(std::vector<TrackSample> samples = {});
Track AvcTrack(std::vector<TrackSample> samples = {}, uint8_t length_size = 4);
// AAC LC, 48000 Hz, stereo, unless `config` says otherwise.
Track AacTrack(std::vector<TrackSample> samples = {}, const Bytes& config = {0x11, 0x90});
Track SoundTrack(const Bytes& entry, std::vector<TrackSample> samples = {});
Track PcmTrack(const Bytes& entry, std::vector<TrackSample> chunks, uint32_t rate = 48000);

// Movie fragments (ISO/IEC 14496-12, 8.8). `fields` are the optional ones that `flags` announce.

constexpr uint32_t kSyncSampleFlags = 0x0200'0000;
constexpr uint32_t kNonSyncSampleFlags = 0x0101'0000;

enum TfhdFlag : uint32_t {
  kTfhdBaseOffset = 0x1,
  kTfhdDescription = 0x2,
  kTfhdDuration = 0x8,
  kTfhdSize = 0x10,
  kTfhdFlags = 0x20,
  kTfhdBaseIsMoof = 0x20000,
};

enum TrunFlag : uint32_t {
  kTrunOffset = 0x1,
  kTrunFirstFlags = 0x4,
  kTrunDurations = 0x100,
  kTrunSizes = 0x200,
  kTrunFlags = 0x400,
  kTrunCompositionOffsets = 0x800,
};

inline Bytes Trex(uint32_t track_id, uint32_t duration = 40, uint32_t size = 10,
                  uint32_t flags = 0) {
  return Box("trex", FullHeader(0), U32s(track_id, 1, duration, size, flags));
}
inline Bytes Tfhd(uint32_t track_id, uint32_t flags = 0, const Words& fields = {}) {
  return Box("tfhd", FullHeader(0, flags), U32(track_id), WordsToBytes(fields));
}
inline Bytes Trun(uint32_t sample_count, uint32_t flags = 0, const Words& fields = {}) {
  return Box("trun", FullHeader(0, flags), U32(sample_count), WordsToBytes(fields));
}
inline Bytes Tfdt(uint64_t time) {
  return time >> 32 == 0 ? Box("tfdt", FullHeader(0), U32(static_cast<uint32_t>(time)))
                         : Box("tfdt", FullHeader(1), U64(time));
}
template <class... Child>
Bytes Mvex(const Child&... children) {
  return Box("mvex", children...);
}
template <class... Child>
Bytes Traf(const Child&... children) {
  return Box("traf", children...);
}
template <class... Child>
Bytes Moof(const Child&... children) {
  return Box("moof", Box("mfhd", FullHeader(0), U32(1)), children...);
}

// A "moof" and its "mdat", with one run that spells everything out for each of tracks 1, 2, ...,
// and a "tfdt" for each track that `decode_times` gives one.
Bytes MovieFragment(const std::vector<std::vector<TrackSample>>& runs,
                    const std::vector<std::optional<uint64_t>>& decode_times = {});
