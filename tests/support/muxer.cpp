/*
 * Cuts raw video and audio files into samples with the help of ffprobe, and muxes such streams
 * into MP4 files with the library's box classes. Both writers number the tracks from 1 in the
 * order of the streams, and take the samples from Interleave by stretches of time. The plain file
 * gets full sample tables, whose offsets are shifted once the size of the movie box is known. The
 * fragmented file gets a movie box without samples, a fragment for each stretch that has samples,
 * and an index at the end. A failed status becomes an exception in Check.
 */
#include "support/muxer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "boxes/file_type.h"
#include "boxes/fragments/movie_fragment.h"
#include "boxes/fragments/random_access.h"
#include "boxes/movie.h"
#include "boxes/opaque_atoms.h"
#include "spl/ac3/stream_descriptor.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

using Sample = ElementaryStream::Sample;

constexpr uint32_t kMovieTimeScale = 1000;
constexpr double kChunkSeconds = 0.25;
// The length of a header without a CRC, which would add 2 bytes.
constexpr size_t kAdtsHeaderSize = 7;

void Check(Status status) {
  if (status == Status::kOk) return;
  throw std::runtime_error("muxing failed with " + std::to_string(static_cast<int>(status)));
}

// Positions are not exact in every format, but the packets follow each other to the end of the
// file.
std::vector<Sample> CutIntoSamples(const Bytes& file, const std::vector<Packet>& packets) {
  std::vector<Sample> samples(packets.size());
  auto end = file.end();
  // Sizes 30 and 50 in a file of 100 bytes give bytes 20 to 49 and 50 to 99; the first 20 belong
  // to no sample.
  for (size_t i = packets.size(); i-- > 0; end -= packets[i].size) {
    samples[i].data.assign(end - packets[i].size, end);
  }
  return samples;
}

// ffprobe lists the frames in the order of presentation, each with the position of its packet.
void ProbePictures(const std::string& path, const std::vector<Packet>& packets,
                   std::vector<Sample>& samples) {
  std::istringstream lines(
      RunCommand("ffprobe -v error -of default=nw=1:nk=1 -show_entries frame=pkt_pos,pict_type '" +
                 path + "'"));
  uint64_t position = 0;
  char type = 0;
  for (int shown = 0; lines >> position >> type; ++shown) {
    const auto packet = std::ranges::find(packets, position, &Packet::position);
    // A position that no packet has gives the index past the end, and at() throws.
    Sample& sample = samples.at(packet - packets.begin());
    // The place in presentation less the place in decoding. Decoded as I P B B and shown as I B B
    // P, the delays are 0, 2, -1, -1, and the shift at the end makes them 1, 3, 0, 0, so that none
    // is negative.
    sample.delay = shown - static_cast<int>(packet - packets.begin());
    sample.type = packet->is_key ? PictureType::kIntra
                  : type == 'B'  ? PictureType::kBidirectional
                                 : PictureType::kPredicted;
  }
  const int least_delay = std::ranges::min_element(samples, {}, &Sample::delay)->delay;
  for (Sample& sample : samples) sample.delay -= least_delay;
}

// Puts the size of each unit in front of it, in 4 bytes. The search knows only the three-byte
// code, so the first zero of a four-byte one lands behind the previous unit and is dropped with
// the trailing zeros: 00 00 01 67 42 00 00 00 01 68 becomes 00 00 00 02 67 42 00 00 00 01 68.
Bytes ReplaceStartCodesByLengths(const Bytes& access_unit) {
  const Bytes start_code = Hex("00 00 01");
  const auto find_start_code = [&](auto from) {
    return std::search(from, access_unit.end(), start_code.begin(), start_code.end());
  };
  Bytes sample;
  for (auto at = find_start_code(access_unit.begin()); at != access_unit.end();) {
    const auto begin = at + std::ssize(start_code);
    at = find_start_code(begin);
    Bytes unit(begin, at);
    while (unit.back() == 0) unit.pop_back();
    sample = Join(sample, U32(unit.size()), unit);
  }
  return sample;
}

// Everything in front of the first group of pictures.
Bytes GetSequenceHeaders(const Bytes& access_unit, FourCC codec) {
  const Bytes group = Hex(codec == "mpg2"_4cc ? "00 00 01 b8" : "00 00 01 b3");
  // If there is no group header, the search stops at the end and the whole access unit is
  // returned.
  return {access_unit.begin(),
          std::search(access_unit.begin(), access_unit.end(), group.begin(), group.end())};
}

void AddTracks(CMP4MovieAtom& movie, const std::vector<ElementaryStream>& streams) {
  Check(movie.Init());
  movie.GetMovieHeader()->SetTimeScale(kMovieTimeScale);
  for (uint32_t id = 1; id <= streams.size(); ++id) {
    const StreamDescription& description = streams[id - 1].description;
    SPL_AC3::AC3StreamDescriptor ac3;
    const bool is_ac3 = description.codec == "ac-3"_4cc || description.codec == "ec-3"_4cc;
    // It takes a second frame to confirm the first.
    if (is_ac3) ac3.Detect(Join(description.configuration, description.configuration), true);
    Check(movie.AddTrackFromRecord(id, description, {.ac3_frame = is_ac3 ? &ac3 : nullptr}));
  }
}

Bytes WriteFileType() {
  CMP4FileTypeAtom type;
  type.SetMajorBrand("isom"_4cc);
  type.AddCompatibleBrand("isom"_4cc);
  return WriteBox(type);
}

// The samples of one stream that begin in one stretch of time.
struct Run {
  size_t first_index = 0;
  std::vector<const Sample*> samples;
};

// For each stretch of `seconds`, the runs by track ID.
std::map<int, std::map<uint32_t, Run>> Interleave(const std::vector<ElementaryStream>& streams,
                                                  double seconds) {
  std::map<int, std::map<uint32_t, Run>> stretches;
  for (uint32_t id = 1; id <= streams.size(); ++id) {
    const ElementaryStream& stream = streams[id - 1];
    for (size_t i = 0; i < stream.samples.size(); ++i) {
      // The added hundredth of a sample keeps rounding from pushing a sample that starts on a
      // border into the stretch before. With samples of 0.05 s and stretches of 0.25 s, sample 5
      // gives 1.002 and so stretch 1.
      const auto stretch = static_cast<int>((i + 0.01) * stream.sample_seconds / seconds);
      // Only the first sample of a run sets `first_index`, as try_emplace leaves an existing run
      // alone. The runs point into `streams`, which must outlive them.
      stretches[stretch]
          .try_emplace(id, Run{i})
          .first->second.samples.push_back(&stream.samples[i]);
    }
  }
  return stretches;
}

void AddSample(CMP4MovieAtom& movie, uint32_t id, const ElementaryStream& stream,
               const Sample& sample, uint64_t offset) {
  const auto size = static_cast<uint32_t>(sample.data.size());
  // A packet of PCM becomes one chunk of many frames, without a picture type or a delay.
  if (stream.pcm_frame_size != 0) {
    return Check(movie.AddAudioChunk(id, offset, size, stream.pcm_frame_size));
  }
  Check(movie.AddSample(id, offset, size, sample.type, std::llround(stream.sample_seconds * 27e6)));
  // One delay in the stream is enough for all its samples to get an offset, zeros included. The
  // unit is 100 ns: a delay of 2 at 0.04 s per sample is 800,000.
  if (std::ranges::any_of(stream.samples, &Sample::delay)) {
    Check(movie.AddCompositionOffset(id, std::lround(sample.delay * stream.sample_seconds * 1e7)));
  }
}

void FillTrackFragment(CTrackFragmentAtom& fragment, uint32_t id, const Run& run,
                       uint32_t sample_ticks) {
  constexpr uint32_t kSyncFlags = 0x02000000;
  constexpr uint32_t kNonSyncFlags = 0x01010000;
  for (const FourCC type : {"tfhd"_4cc, "tfdt"_4cc, "trun"_4cc}) Check(fragment.CreateChild(type));
  fragment.GetTrackFragmentHeader()->SetTrackId(id);
  fragment.GetTrackFragmentHeader()->SetFlag(CTrackFragmentHeaderAtom::kDefaultBaseIsMoof);
  // A product, not a sum, so it holds only if all samples before the run last `sample_ticks` too.
  fragment.GetDecodeTime()->SetBaseMediaDecodeTime(run.first_index * sample_ticks);
  fragment.GetTrackRun(0)->SetFlag(CTrackFragmentRunAtom::kSampleFlagsPresent);
  for (const Sample* sample : run.samples) {
    fragment.GetTrackRun(0)->AddEntry(
        {sample_ticks, static_cast<uint32_t>(sample->data.size()),
         sample->type <= PictureType::kIntra ? kSyncFlags : kNonSyncFlags,
         sample->delay * static_cast<int32_t>(sample_ticks)});
  }
  // WriteFragment sets the real offset once it knows the size of the fragment.
  Check(fragment.SetDataOffsets(0));
}

Bytes WriteFragment(CMovieFragmentAtom& fragment, CMP4MediaDataAtom& data) {
  fragment.PrepareForWrite();
  Check(fragment.UpdateSize());
  // Offsets count from the start of the "moof", as kDefaultBaseIsMoof says. A "moof" of 200 bytes
  // and a header of 8 put the first run at 208 and, if that has 1000 bytes, the second at 1208.
  // The data must therefore lie in the order of the track fragments.
  uint64_t offset = fragment.GetSize() + data.GetHeaderLength();
  for (CTrackFragmentAtom* track : fragment.GetTrackFragments()) {
    Check(track->SetDataOffsets(offset));
    offset += track->GetTrackRun(0)->GetDataSize();
  }
  return Join(WriteBox(fragment), WriteBox(data));
}

}  // namespace

ElementaryStream LoadVideoStream(const std::string& path, FourCC codec, double frame_rate) {
  const std::vector<Packet> packets = ProbePackets(path, "v:0");
  ElementaryStream stream{.samples = CutIntoSamples(LoadFile(path), packets),
                          .sample_seconds = 1 / frame_rate};
  ProbePictures(path, packets, stream.samples);

  StreamDescription& description = stream.description;
  // The configuration is copied here, before the samples lose their start codes, so it keeps them.
  description = {.codec = codec,
                 .rate = frame_rate,
                 .frame_duration_100ns = 1e7 / frame_rate,
                 .configuration = stream.samples.front().data};
  char comma = 0;
  std::istringstream(ProbeStream(path, "v:0", "width,height")) >> description.width >> comma >>
      description.height;

  if (codec == "h264"_4cc || codec == "hevc"_4cc) {
    for (Sample& sample : stream.samples) sample.data = ReplaceStartCodesByLengths(sample.data);
  } else if (codec == "mp4 "_4cc || codec == "mpg2"_4cc) {
    description.configuration = GetSequenceHeaders(description.configuration, codec);
  }
  return stream;
}

ElementaryStream LoadAudioStream(const std::string& path, FourCC codec) {
  const std::vector<Packet> packets = ProbePackets(path, "a:0");
  ElementaryStream stream{.description = {.codec = codec},
                          .samples = CutIntoSamples(LoadFile(path), packets)};
  uint32_t rate = 0, channel_count = 0;
  char comma = 0;
  std::istringstream(ProbeStream(path, "a:0", "sample_rate,channels")) >> rate >> comma >>
      channel_count;
  // Reads one packet only and takes its length for all: 1024 frames at 48000 Hz make about 0.0213
  // s.
  const double frames_per_sample = std::stod(RunCommand(
      "ffprobe -v error -of csv=p=0 -read_intervals %+#1 -show_entries frame=nb_samples '" + path +
      "'"));
  stream.sample_seconds = frames_per_sample / rate;

  StreamDescription& description = stream.description;
  description.rate = rate;
  description.channel_count = channel_count;
  // Copied before the ADTS headers are removed below, so for AAC it still begins with one.
  description.configuration = stream.samples.front().data;
  if (codec == "aac "_4cc) {
    for (Sample& sample : stream.samples) {
      sample.data.erase(sample.data.begin(), sample.data.begin() + kAdtsHeaderSize);
    }
  } else if (codec == "sowt"_4cc || codec == "twos"_4cc) {
    const uint32_t format_record[] = {0, 0, 0, 0, 0, 0, channel_count, rate, 16};
    description.configuration.resize(sizeof format_record);
    std::memcpy(description.configuration.data(), format_record, sizeof format_record);
    // Two bytes per channel, so 4 for stereo. A value other than 0 makes AddSample add whole
    // chunks.
    stream.pcm_frame_size = 2 * channel_count;
  }
  return stream;
}

Bytes WritePlainFile(const std::vector<ElementaryStream>& streams) {
  CMP4MovieAtom movie;
  AddTracks(movie, streams);
  CMP4MediaDataAtom data;
  for (const auto& [stretch, runs] : Interleave(streams, kChunkSeconds)) {
    for (const auto& [id, run] : runs) {
      for (const Sample* sample : run.samples) {
        // The offset counts from the start of the media data, so it must be taken before AddChunk
        // makes the data grow.
        AddSample(movie, id, streams[id - 1], *sample, data.GetDataSize());
        data.AddChunk(sample->data);
      }
    }
  }
  for (uint32_t id = 1; id <= streams.size(); ++id) Check(movie.FinishTrackTables(id, true, true));
  Check(movie.UpdateDurations());
  Check(movie.UpdateSize());

  const Bytes file_type = WriteFileType();
  // Only now is the size of everything before the media known. 20 bytes of "ftyp", 800 of "moov"
  // and a header of 8 move a chunk from 0 to 828.
  Check(movie.ShiftChunkOffsets(file_type.size() + movie.GetSize() + data.GetHeaderLength()));
  return Join(file_type, WriteBox(movie), WriteBox(data));
}

Bytes WriteFragmentedFile(const std::vector<ElementaryStream>& streams, double fragment_seconds) {
  CMP4MovieAtom movie;
  AddTracks(movie, streams);
  Check(movie.CreateChild("mvex"_4cc));
  CMovieFragmentRandomAccessAtom index;
  Check(index.CreateChild("mfro"_4cc));
  for (uint32_t id = 1; id <= streams.size(); ++id) {
    Check(movie.GetMovieExtends()->CreateChild("trex"_4cc));
    movie.GetMovieExtends()->GetTrackExtends().back()->SetTrackId(id);
    Check(index.CreateChild("tfra"_4cc));
    index.GetTracks().back()->SetTrackId(id);
  }

  Bytes file = Join(WriteFileType(), WriteBox(movie));
  for (const auto& [stretch, runs] : Interleave(streams, fragment_seconds)) {
    CMovieFragmentAtom fragment;
    CMP4MediaDataAtom data;
    Check(fragment.CreateChild("mfhd"_4cc));
    // The numbers rise with time, but skip a stretch in which no sample starts.
    fragment.GetMovieFragmentHeader()->SetSequenceNumber(stretch + 1);
    for (const auto& [id, run] : runs) {
      const auto sample_ticks = static_cast<uint32_t>(std::lround(
          streams[id - 1].sample_seconds * movie.GetTrackById(id)->GetMediaTimeScale()));
      Check(fragment.CreateChild("traf"_4cc));
      FillTrackFragment(*fragment.GetTrackFragments().back(), id, run, sample_ticks);
      // Added in the same order as the track fragments, on which the offsets in WriteFragment
      // rest.
      for (const Sample* sample : run.samples) data.AddChunk(sample->data);
      // The time is that of presentation, so the delay is added. file.size() is where this "moof"
      // will begin, as it is appended only after the loop. The count of track fragments is the
      // number of the newest one, from 1.
      index.GetTracks()[id - 1]->AddEntry(
          {.time = (run.first_index + run.samples.front()->delay) * sample_ticks,
           .moof_offset = file.size(),
           .traf_number = static_cast<uint32_t>(fragment.GetTrackFragmentCount()),
           .trun_number = 1,
           .sample_number = 1});
    }
    file = Join(file, WriteFragment(fragment, data));
  }
  // The index goes last so that a reader can find it from the end of the file, through its "mfro".
  return Join(file, WriteBox(index));
}
