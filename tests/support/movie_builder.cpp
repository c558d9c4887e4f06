/*
 * Builds MP4 files and fragments as byte vectors, from tracks that list their samples. MovieFile
 * runs MovieBox twice, because chunk offsets depend on the size of the movie box: the first pass
 * measures, the second writes the real offsets. MovieBox lays out the media before it spells the
 * tracks, since their sample tables need the offsets. MovieFragment takes the same two passes for
 * its data offsets. The other functions make samples, codec configuration boxes and tracks to feed
 * in.
 */
#include "support/movie_builder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// 1.0 is 0x10000 in the 16.16 fields and 0x4000'0000 in the last, which is 2.30.
Bytes UnityMatrix() { return U32s(0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x4000'0000); }

// How many samples each chunk holds.
std::vector<uint32_t> GetChunkLengths(const Track& track) {
  if (!track.chunk_lengths.empty()) return track.chunk_lengths;
  return std::vector<uint32_t>(track.samples.size(), 1);
}

// `offsets` holds one position per chunk. Durations and delays get a run of length 1 for each
// sample, without merging equal neighbours, but the durations of a track by chunk are a single run
// of one tick per frame.
Bytes SampleTable(const Track& track, const std::vector<uint64_t>& offsets) {
  Words durations, delays, chunks, sizes, keys;
  Bytes entries, chunk_offsets;
  uint32_t number = 0;
  uint32_t frames = 0;
  for (const TrackSample& sample : track.samples) {
    ++number;
    durations.insert(durations.end(), {1, sample.duration});
    delays.insert(delays.end(), {1, static_cast<uint32_t>(sample.composition_offset)});
    sizes.push_back(static_cast<uint32_t>(sample.data.size()));
    if (sample.is_key) keys.push_back(number);
    frames += sample.duration;
  }
  uint32_t first = 0;
  const std::vector<uint32_t> lengths = GetChunkLengths(track);
  for (uint32_t chunk = 0; chunk < lengths.size(); ++chunk) {
    Append(chunk_offsets, U64(offsets[chunk]));
    // By chunk, one TrackSample stands for a whole chunk and its duration is the frame count, so
    // the chunk's index is also the sample's.
    const uint32_t length = track.is_by_chunk ? track.samples[chunk].duration : lengths[chunk];
    // `first` is the chunk's first sample, whose description counts for the whole chunk. Lengths
    // {2, 3} give entries that begin with {1, 2} and {2, 3}, with `first` at 0 and then 2.
    chunks.insert(chunks.end(), {chunk + 1, length, track.samples[first].description});
    first += lengths[chunk];
  }
  for (const Bytes& entry : track.entries) Append(entries, entry);
  const bool has_delays = std::ranges::any_of(track.samples, &TrackSample::composition_offset);
  const Bytes size_box = track.has_constant_size ? ConstantStsz(sizes.at(0), number)
                         : track.is_by_chunk     ? ConstantStsz(1, frames)
                                                 : Stsz(sizes);
  // Without "stss" every sample is a sync sample, so it is left out if all are keys. If none is,
  // the box is there but empty.
  return Box("stbl", Box("stsd", FullHeader(0), U32s(track.entries.size()), entries),
             Stts(track.is_by_chunk ? Words{frames, 1} : durations),
             has_delays ? Ctts(delays) : Bytes(), keys.size() < number ? Stss(keys) : Bytes(),
             Stsc(chunks), size_box,
             Box("co64", FullHeader(0), U32(lengths.size()), chunk_offsets));
}

Bytes MediaInformationHeader(std::string_view handler) {
  if (handler == "vide") return Box("vmhd", FullHeader(0, 1), Zeros(8));
  if (handler == "soun") return Box("smhd", FullHeader(0), Zeros(4));
  if (handler == "tmcd") return Box("gmhd", Box("gmin", FullHeader(0), Zeros(12)), Box("tmcd"));
  return Box(handler == "subt" ? "sthd" : "nmhd", FullHeader(0));
}

Bytes TrackBox(const Track& track, size_t place, const std::vector<uint64_t>& offsets) {
  uint32_t duration = 0;
  for (const TrackSample& sample : track.samples) duration += sample.duration;
  const Bytes header =
      Box("tkhd", FullHeader(0, 3), U32s(0, 0, track.id ? track.id : place + 1, 0, duration),
          Zeros(16), UnityMatrix(), U32s(160 << 16, 96 << 16));
  Bytes edits;
  if (track.edit_media_time) {
    edits =
        Box("edts", Box("elst", FullHeader(0), U32s(1, duration, *track.edit_media_time, 0x10000)));
  }
  const Bytes references =
      Box("dinf", Box("dref", FullHeader(0), U32(1), Box("url ", FullHeader(0, 1))));
  // Three letters of 5 bits, each less 0x60: 'e' 5, 'n' 14 and 'g' 7 make 5 << 10 | 14 << 5 | 7 =
  // 0x15C7.
  constexpr uint16_t kEnglish = 0x15C7;
  return Box(
      "trak", header, edits,
      Box("mdia",
          Box("mdhd", FullHeader(0), U32s(0, 0, track.time_scale, duration), U16(kEnglish), U16(0)),
          Box("hdlr", FullHeader(0), U32(0), Text(track.handler), Zeros(13)),
          Box("minf", MediaInformationHeader(track.handler), references,
              SampleTable(track, offsets))));
}

// Also returns the samples in file order, in `media`.
Bytes MovieBox(const std::vector<Track>& tracks, const MovieLayout& layout, uint64_t media_start,
               Bytes& media) {
  // MovieFile passes the same vector twice, and the offsets are counted from its size.
  media.clear();
  std::vector<std::vector<uint64_t>> offsets;
  std::vector<std::vector<uint32_t>> lengths;
  size_t turns = 0;
  for (const Track& track : tracks) {
    lengths.push_back(GetChunkLengths(track));
    offsets.emplace_back(lengths.back().size());
    turns = std::max(turns, lengths.back().size());
  }
  for (size_t turn = 0; turn < turns; ++turn) {
    for (size_t i = 0; i < tracks.size(); ++i) {
      if (turn >= lengths[i].size()) continue;
      const std::vector<uint32_t>& stored = tracks[i].stored_chunks;
      const size_t chunk = stored.empty() ? turn : stored[turn];
      // Takes no space in the media. Its offset is filled in below, once all stored chunks have
      // theirs.
      if (tracks[i].shared_chunks.contains(chunk)) continue;
      offsets[i][chunk] = media_start + layout.gap + media.size();
      // The index of the chunk's first sample: lengths {2, 3, 1} give 5 for chunk 2.
      const auto first = std::accumulate(lengths[i].begin(), lengths[i].begin() + chunk, size_t{0});
      for (size_t k = first; k < first + lengths[i][chunk]; ++k) {
        Append(media, tracks[i].samples[k].data);
      }
    }
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    // A source that is itself shared must come earlier in this loop, or its offset is still 0
    // here.
    for (const auto& [chunk, source] : tracks[i].shared_chunks) {
      offsets[i][chunk] = offsets[source.track][source.chunk] + source.skip;
    }
  }
  Bytes children = Box("mvhd", FullHeader(0), U32s(0, 0, 1000, 0, 0x10000), U16(0x100), Zeros(10),
                       UnityMatrix(), Zeros(24), U32s(tracks.size() + 1));
  for (size_t i = 0; i < tracks.size(); ++i) Append(children, TrackBox(tracks[i], i, offsets[i]));
  return Box("moov", children, layout.movie_boxes);
}

}  // namespace

Bytes MovieFile(const std::vector<Track>& tracks, const MovieLayout& layout) {
  const Bytes file_type = Box("ftyp", Text("isom"), U32(0), Text("isom"));
  Bytes media;
  // The offsets are 64 bits wide whatever their values, so this size holds for the second pass.
  // The call also fills `media`, whose size the header needs.
  const size_t movie_size = MovieBox(tracks, layout, 0, media).size();
  // A gap takes the 64-bit size form, with a header of 16 bytes instead of 8, and counts in the
  // size although its bytes are not in the result. 30 bytes of media without a gap give 38.
  const Bytes header = layout.gap == 0
                           ? Join(U32s(8 + media.size()), Text("mdat"))
                           : Join(U32(1), Text("mdat"), U64(16 + layout.gap + media.size()));
  // With the movie last and no gap, 20 bytes of "ftyp" and 8 of header put the first sample at 28.
  const size_t start = file_type.size() + (layout.is_movie_last ? 0 : movie_size) + header.size();
  const Bytes movie = MovieBox(tracks, layout, start, media);
  if (media.empty()) return Join(file_type, movie);
  return layout.is_movie_last ? Join(file_type, header, media, movie)
                              : Join(file_type, movie, header, media);
}

std::vector<TrackSample> CountedSamples(size_t count, size_t size, uint8_t first) {
  std::vector<TrackSample> samples;
  for (size_t i = 0; i < count; ++i) {
    samples.push_back({.data = Bytes(size, static_cast<uint8_t>(first + i))});
  }
  return samples;
}

std::vector<Bytes> DataOf(const std::vector<TrackSample>& samples) {
  std::vector<Bytes> data;
  for (const TrackSample& sample : samples) data.push_back(sample.data);
  return data;
}

Bytes AvcSps() { return Hex("67 42 c0 0b da 0a 36 40"); }
Bytes AvcPps() { return Hex("68 ce 38 80"); }

// `sps` needs at least 4 bytes, as its profile, compatibility and level are repeated in front. The
// length size is stored less one, in the low two bits: 4 gives 0xFF. 0xE1 is a count of one
// parameter set below three reserved bits.
Bytes AvcConfigurationBox(uint8_t length_size, const Bytes& sps, const Bytes& pps) {
  return Box("avcC", Bytes{1, sps[1], sps[2], sps[3]}, U8(0xFC | (length_size - 1)), U8(0xE1),
             BigEndian(sps.size(), 2), sps, U8(1), BigEndian(pps.size(), 2), pps);
}

Bytes AvcEntry(uint8_t length_size, const Bytes& sps, const Bytes& pps) {
  return VisualEntry("avc1", 160, 96, AvcConfigurationBox(length_size, sps, pps));
}

Bytes EsDescriptorBox(uint8_t object_type, const Bytes& decoder_specific_info) {
  // The size is a single byte whose top bit would announce another one, so a body must stay below
  // 128 bytes.
  const auto descriptor = [](uint8_t tag, const Bytes& body) {
    return Join(U8(tag), BigEndian(body.size(), 1), body);
  };
  const bool is_video =
      object_type == 0x20 || (object_type >= 0x60 && object_type <= 0x65) || object_type == 0x6A;
  const Bytes info = decoder_specific_info.empty() ? Bytes() : descriptor(5, decoder_specific_info);
  // The stream type sits above two low bits: 4 for video gives 4 << 2 | 1 = 0x11, and 5 for audio
  // gives 0x15.
  const Bytes config =
      descriptor(4, Join(U8(object_type), U8(is_video ? 0x11 : 0x15), Zeros(11), info));
  return Box("esds", FullHeader(0),
             descriptor(3, Join(U16(1), U8(0), config, descriptor(6, U8(2)))));
}

Track OpaqueVideoTrack(std::vector<TrackSample> samples) {
  return {.entries = {VisualEntry("AVdn", 160, 96)}, .samples = std::move(samples)};
}

Track AvcTrack(std::vector<TrackSample> samples, uint8_t length_size) {
  return {.entries = {AvcEntry(length_size)}, .samples = std::move(samples)};
}

Track AacTrack(std::vector<TrackSample> samples, const Bytes& config) {
  return SoundTrack(SoundEntry("mp4a", 0, 2, 48000, EsDescriptorBox(0x40, config)),
                    std::move(samples));
}

Track SoundTrack(const Bytes& entry, std::vector<TrackSample> samples) {
  return {.handler = "soun", .entries = {entry}, .samples = std::move(samples)};
}

Track PcmTrack(const Bytes& entry, std::vector<TrackSample> chunks, uint32_t rate) {
  Track track = SoundTrack(entry, std::move(chunks));
  // One tick is then one frame, which the single run of durations in SampleTable counts on.
  track.time_scale = rate;
  track.is_by_chunk = true;
  return track;
}

Bytes MovieFragment(const std::vector<std::vector<TrackSample>>& runs,
                    const std::vector<std::optional<uint64_t>>& decode_times) {
  Bytes media;
  const auto spell = [&](size_t media_start) {
    media.clear();
    Bytes parts;
    uint32_t track_id = 0;
    for (const std::vector<TrackSample>& samples : runs) {
      Words fields = {static_cast<uint32_t>(media_start + media.size())};
      for (const TrackSample& sample : samples) {
        fields.insert(fields.end(), {sample.duration, static_cast<uint32_t>(sample.data.size()),
                                     sample.is_key ? kSyncSampleFlags : kNonSyncSampleFlags,
                                     static_cast<uint32_t>(sample.composition_offset)});
        Append(media, sample.data);
      }
      constexpr uint32_t kAll =
          kTrunOffset | kTrunDurations | kTrunSizes | kTrunFlags | kTrunCompositionOffsets;
      // `track_id` is still the place from 0 here; the call of Tfhd below raises it to the ID.
      const std::optional<uint64_t> time =
          track_id < decode_times.size() ? decode_times[track_id] : std::nullopt;
      Append(parts, Traf(Tfhd(++track_id, kTfhdBaseIsMoof), time ? Tfdt(*time) : Bytes(),
                         Trun(static_cast<uint32_t>(samples.size()), kAll, fields)));
    }
    return Moof(parts);
  };
  // The inner call only measures the "moof", whose size does not depend on the offsets, and 8 is
  // the "mdat" header. A "moof" of 100 bytes puts the first run at 108 and, if that has 30 bytes,
  // the second at 138.
  const Bytes fragment = spell(spell(0).size() + 8);
  return Join(fragment, Box("mdat", media));
}
