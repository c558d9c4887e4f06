// Files that end before the samples that their movie box describes: cut short, alone or in a list,
// still growing, or behind the application's callbacks with reads that deliver less than the size
// that the file is said to have.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string_view>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

using Mode = Sink::Mode;
using Form = MemorySource::Form;

// The settings of `source`, whose callbacks say that the file is `size` bytes long. `record` holds
// what the settings point to.
mp4dmux_settings SayingSize(MemorySource& source, Form form, uint64_t size,
                            mp4dmux_external_io_tt& record) {
  mp4dmux_settings settings = source.GetSettings(form);
  if (settings.external_io_record) {
    record = *settings.external_io_record;
    settings.external_io_record = &record;
  }
  settings.file_size = record.file_size = size;
  return settings;
}

// Pictures of 100 bytes take turns with sound frames. The file ends `kept` bytes into the second
// frame, and the application says that it is as long as the whole movie but for its last `unsaid`
// bytes. Only the pictures are delivered, so the frames are passed over unread: the first case
// reaches the end in reading ahead behind the second picture, the second only in reading the third,
// and the third, which holds every picture, in no read of a picture at all.
TEST(ShortFile, CountsNoByteBehindTheLastOneRead) {
  struct Case {
    size_t frame_size, kept, unsaid;
    Numbers pictures;
  };
  for (const auto& [frame_size, kept, unsaid, pictures] :
       {Case{20000, 1000, 1000, {1, 2}}, Case{12000, 9000, 1000, {1, 2}},
        Case{20000, 25100, 0, {1, 2, 3}}}) {
    const Bytes whole = MovieFile(
        {OpaqueVideoTrack(CountedSamples(3, 100)), AacTrack(CountedSamples(3, frame_size))});
    const Bytes file = First(whole, whole.size() - 2 * frame_size - 100 + kept);
    for (const Form form : MemorySource::kForms) {
      for (const uint32_t largest_read : {UINT32_MAX, 61U}) {
        SCOPED_TRACE(testing::Message() << frame_size << " " << int(form) << " " << largest_read);
        MemorySource source(file);
        source.largest_read = largest_read;
        mp4dmux_external_io_tt record = {};
        PullClient client("name", SayingSize(source, form, whole.size() - unsaid, record));
        client.NewParser();
        const Sink& sink = client.AddStream(0);
        const Numbers steps = Steps(client);
        EXPECT_EQ(steps.back(), 0);
        EXPECT_LE(std::accumulate(steps.begin(), steps.end(), int64_t{0}), int64_t(file.size()));
        EXPECT_EQ(LastBytes(sink), pictures);
      }
    }
  }
}

// How the application takes the samples of its one stream: in steps or, in pull mode, one by one.
struct Taking {
  Mode mode;
  bool is_pulled;
};
constexpr Taking kTakings[] = {{Mode::kDirect, false},
                               {Mode::kCollecting, false},
                               {Mode::kDirect, true},
                               {Mode::kCollecting, true}};

Sink& StartTaking(PullClient& client, mp4dmux_parser_settings settings, Taking taking) {
  settings.pull_mode = taking.is_pulled;
  client.NewParser(settings);
  return client.AddStream(0, taking.mode);
}

void TakeTheRest(const PullClient& client, Sink& sink, Taking taking) {
  if (!taking.is_pulled) return client.Drain();
  while (sink.Request().value()) continue;
}

// The bytes of each sample, and whether its record calls it complete.
using Received = std::vector<std::pair<Bytes, bool>>;

Received GetReceived(const Sink& sink) {
  Received received;
  for (const Sample& sample : sink.samples) {
    EXPECT_EQ(Values(sample.info.flags & MP4DMUX_SAMPLE_START, sample.info.size, sample.time.size),
              Values(MP4DMUX_SAMPLE_START, sample.data.size(), sample.data.size()));
    received.emplace_back(sample.data, (sample.info.flags & MP4DMUX_SAMPLE_COMPLETE) != 0);
  }
  return received;
}

// A track of two samples, whose file ends `kept` bytes into the second. `first` and `second` are
// the samples as they are delivered, and `handed_over` what is delivered of the second before the
// end of the file.
struct CutCase {
  const char* name;
  Track track;
  mp4dmux_parser_settings settings;
  size_t kept;
  Bytes first, second, handed_over;
};

std::vector<CutCase> GetCutCases() {
  const Bytes picture = Join(U32(2), Hex("11 11"));
  const Bytes units = Join(U32(3), Hex("21 21 21"), U32(4), Hex("22 22 22 22"));
  const Track video = AvcTrack({{picture}, {.data = units, .is_key = false}});
  const Bytes first_converted = Join(U32(1), AvcSps(), U32(1), AvcPps(), U32(1), Hex("11 11"));
  const Bytes first_unit = Join(U32(1), Hex("21 21 21"));
  const Bytes second_converted = Join(first_unit, U32(1), Hex("22 22 22 22"));
  const mp4dmux_parser_settings start_codes = {.start_code_form = 1};

  const std::vector<TrackSample> frames = CountedSamples(2, 20);
  const Bytes adts = Hex("ff f1 4c 80 03 7f fc");  // AAC LC, 48000 Hz, stereo, 27 bytes.
  const Bytes amr = Text("#!AMR\n");
  const Track pcm =
      PcmTrack(SoundEntry("twos", 0, 1, 48000), {{Hex("0102 0304"), 2}, {Hex("0506 0708"), 2}});
  return {
      {"as stored", video, {}, 9, picture, units, First(units, 9)},
      {"2 bytes into a length", video, start_codes, 9, first_converted, second_converted,
       first_unit},
      {"amid a unit", video, start_codes, 13, first_converted, second_converted, first_unit},
      {"amid the first unit", video, start_codes, 2, first_converted, second_converted, {}},
      {"before the sample", video, start_codes, 0, first_converted, second_converted, {}},
      {"ADTS",
       AacTrack(frames),
       {.adts_headers = 1},
       5,
       Join(adts, frames[0].data),
       Join(adts, frames[1].data),
       Join(adts, First(frames[1].data, 5))},
      {"AMR",
       SoundTrack(SoundEntry("samr", 0, 1, 8000), frames),
       {.amr_header = 1},
       5,
       Join(amr, frames[0].data),
       frames[1].data,
       First(frames[1].data, 5)},
      {"PCM", pcm, {.convert_pcm = 1}, 3, Hex("0201 0403"), Hex("0605 0807"), Hex("0605 07")},
  };
}

CutCase GetCutCase(std::string_view name) {
  const std::vector<CutCase> cases = GetCutCases();
  return *std::ranges::find(cases, name, &CutCase::name);
}

Bytes CutSecondSample(const CutCase& cut) {
  const Bytes whole = MovieFile({cut.track});
  return First(whole, whole.size() - cut.track.samples[1].data.size() + cut.kept);
}

// Its size 0 makes the "mdat" reach to the end of the file (ISO/IEC 14496-12, 4.2).
Bytes WithMediaDataToTheEnd(Bytes file) {
  const Bytes type = Text("mdat");
  const auto found = std::find_end(file.begin(), file.end(), type.begin(), type.end());
  std::ranges::copy(U32(0), found - 4);
  return file;
}

// A decoder must not take a damaged sample for a whole one. The sample stays open, for the file may
// still grow.
TEST(CutFile, HandsOverOnlyWholeSamplesAndGoesOnOnceItHasGrown) {
  for (const CutCase& cut : GetCutCases()) {
    for (const Taking taking : kTakings) {
      SCOPED_TRACE(testing::Message() << cut.name << " " << int(taking.mode) << taking.is_pulled);
      const std::string path = SaveFile("growing.mp4", CutSecondSample(cut));
      PullClient client(path);
      Sink& sink = StartTaking(client, cut.settings, taking);
      TakeTheRest(client, sink, taking);
      EXPECT_EQ(GetReceived(sink), (Received{{cut.first, true}}));

      SaveFile("growing.mp4", MovieFile({cut.track}));
      ASSERT_EQ(mp4DemuxUpdateFilesize(client.instance, client.parser, 0), 0);
      client.Seek({});
      TakeTheRest(client, sink, taking);
      EXPECT_EQ(GetReceived(sink),
                (Received{{cut.first, true}, {cut.first, true}, {cut.second, true}}));
    }
  }
}

std::string SaveList(const std::string& first, const std::string& second) {
  return SaveFile("cut.vlk", Text("XMP4\n" + first + ";\n" + second + ";\n"));
}

// A record that does not call it complete closes the cut sample, so that none of the next file's
// bytes join it, whatever size the cut file's "mdat" states.
TEST(CutFile, EndsInAListAndTheNextFileGoesOn) {
  for (const CutCase& cut : GetCutCases()) {
    SaveFile("whole.mp4", MovieFile({cut.track}));
    for (const bool is_to_the_end : {false, true}) {
      const Bytes file = CutSecondSample(cut);
      SaveFile("cut.mp4", is_to_the_end ? WithMediaDataToTheEnd(file) : file);
      Received expected = {{cut.first, true}};
      if (!cut.handed_over.empty()) expected.emplace_back(cut.handed_over, false);
      // The list is one stream, which the AMR header begins once.
      const Bytes& first_again = cut.settings.amr_header ? cut.track.samples[0].data : cut.first;
      expected.insert(expected.end(), {{first_again, true}, {cut.second, true}});
      for (const Taking taking : kTakings) {
        SCOPED_TRACE(testing::Message() << cut.name << " " << is_to_the_end << " "
                                        << int(taking.mode) << taking.is_pulled);
        PullClient client(SaveList("cut.mp4", "whole.mp4"));
        Sink& sink = StartTaking(client, cut.settings, taking);
        TakeTheRest(client, sink, taking);
        EXPECT_EQ(GetReceived(sink), expected);
        EXPECT_EQ(sink.dropped_bytes, 0U);
      }
    }
  }
}

// The last file of a list may still grow, as the only one may.
TEST(CutFile, EndsTheListOnlyWhereItIsTheLast) {
  const CutCase cut = GetCutCase("2 bytes into a length");
  SaveFile("whole.mp4", MovieFile({cut.track}));
  SaveFile("cut.mp4", CutSecondSample(cut));
  for (const Taking taking : kTakings) {
    SCOPED_TRACE(testing::Message() << int(taking.mode) << taking.is_pulled);
    PullClient client(SaveList("whole.mp4", "cut.mp4"));
    Sink& sink = StartTaking(client, cut.settings, taking);
    TakeTheRest(client, sink, taking);
    EXPECT_EQ(GetReceived(sink),
              (Received{{cut.first, true}, {cut.second, true}, {cut.first, true}}));
    EXPECT_EQ(client.Step(), 0U);
  }
}

// The samples that the cut file lacks still count in the numbers of the list.
TEST(CutFile, KeepsItsPlaceInTheNumbersOfTheList) {
  const CutCase cut = GetCutCase("as stored");
  SaveFile("whole.mp4", MovieFile({cut.track}));
  SaveFile("cut.mp4", CutSecondSample(cut));
  PullClient client(SaveList("cut.mp4", "whole.mp4"));
  EXPECT_EQ(+client.GetFormat(0).sample_count, 4U);
  client.NewParser();
  const Sink& sink = client.AddStream(0);
  EXPECT_EQ(+client.Seek({.sample = 3, .at_sample = 1}).found_sample, 3U);
  client.Drain();
  EXPECT_EQ(+client.Seek({.sample = 1, .at_sample = 1}).found_sample, 1U);
  client.Drain();
  EXPECT_EQ(
      GetReceived(sink),
      (Received{
          {cut.second, true}, {cut.handed_over, false}, {cut.first, true}, {cut.second, true}}));
}

// What the boxes say of a stream, and what the pull family finds in its first samples.
struct Description {
  bool operator==(const Description&) const = default;

  Numbers numbers;
  Bytes config, specific_info;
};

void PrintTo(const Description& description, std::ostream* out) {
  *out << testing::PrintToString(description.numbers) << " "
       << testing::PrintToString(description.config) << " "
       << testing::PrintToString(description.specific_info);
}

Description Describe(const mp4dmux_stream_format_tt& format) {
  Description description = {Values(format.stream_type, format.sample_count, format.display_width,
                                    format.display_height, format.start_seconds),
                             GetDecoderConfig(format), GetDecoderSpecificInfo(format)};
  const mp4dmux_video_format_tt& video = format.format->video;
  const mp4dmux_audio_format_tt& audio = format.format->audio;
  const Numbers more =
      format.stream_type == MP4DMUX_TYPE_AAC
          ? Values(audio.profile, audio.channel_count, audio.sample_rate, audio.bit_rate,
                   audio.bits_per_sample)
          : Values(video.profile, video.level, video.bit_rate, video.frame_duration_100ns,
                   video.width, video.height, video.aspect_horizontal, video.aspect_vertical,
                   video.picture_structure, video.nal_length_size);
  description.numbers.insert(description.numbers.end(), more.begin(), more.end());
  return description;
}

// Pictures of 10 bytes, each one IDR unit whose bytes are its number.
std::vector<TrackSample> Pictures(size_t count) {
  std::vector<TrackSample> pictures;
  for (uint8_t i = 1; i <= count; ++i) pictures.push_back({Join(U32(6), U8(0x65), Bytes(5, i))});
  return pictures;
}

constexpr size_t kFreeSize = 1000;
constexpr size_t kSecondTrackSize = 30;

// The first track in one chunk, then a "free" box and a second "mdat" that holds the 30 bytes of
// the second track: a recording whose first picture lies behind a large box.
Bytes SecondTrackBehindAFreeBox(Track first, const Track& second) {
  first.chunk_lengths = {static_cast<uint32_t>(first.samples.size())};
  Bytes file = MovieFile({first, second});
  const size_t split = file.size() - kSecondTrackSize;
  const auto find = [&](std::string_view type, Bytes::iterator from) {
    return std::search(from, file.end(), type.begin(), type.end());
  };
  for (auto offsets = find("co64", file.begin()); offsets != file.end();
       offsets = find("co64", offsets + 4)) {
    for (uint32_t i = 0; i < LoadBigEndian<uint32_t>(&offsets[8]); ++i) {
      uint8_t* offset = &offsets[12 + 8 * i];
      const uint64_t moved = LoadBigEndian<uint64_t>(offset);
      if (moved >= split) std::ranges::copy(U64(moved + kFreeSize + 8), offset);
    }
  }
  const auto media = find("mdat", file.begin()) - 4;
  std::ranges::copy(U32(LoadBigEndian<uint32_t>(&*media) - kSecondTrackSize), media);
  return Join(First(file, split), Box("free", Zeros(kFreeSize - 8)),
              Box("mdat", Copy(ByteView(file).subspan(split))));
}

// Where the file ends, from the second track's first sample: in the "free" box, in front of the
// second "mdat", inside its header, where the samples begin, 2 bytes into the first, where the
// second begins, inside it, or not at all.
struct Cut {
  int end;
  Numbers delivered;
};
const Cut kCuts[] = {{-500, {}}, {-8, {}},  {-4, {}},  {0, {}},
                     {2, {}},    {10, {1}}, {12, {1}}, {30, {1, 2, 3}}};

std::vector<Bytes> FilesOfTwoTracks() {
  const Track pictures = AvcTrack(Pictures(3));
  const Track sounds = AacTrack(CountedSamples(3));
  return {SecondTrackBehindAFreeBox(sounds, pictures), SecondTrackBehindAFreeBox(pictures, sounds)};
}

Bytes CutAt(const Bytes& whole, int end) {
  return First(whole, whole.size() - kSecondTrackSize + end);
}

// As a plain file, and behind the application's callbacks, which may say that the whole file is
// there, as after a transfer that stopped: the reads then find its end.
TEST(CutFile, OpensBeforeATracksFirstSampleAndDeliversEverySampleThatIsThere) {
  for (const Bytes& whole : FilesOfTwoTracks()) {
    const PullClient uncut(SaveMovie(whole));
    for (const auto& [end, delivered] : kCuts) {
      for (const std::optional<Form> form :
           {std::optional<Form>(), std::optional(Form::kCallbacks), std::optional(Form::kRecord),
            std::optional(Form::kSplitter)}) {
        SCOPED_TRACE(testing::Message() << end << " " << (form ? int(*form) : -1));
        MemorySource source(CutAt(whole, end));
        mp4dmux_external_io_tt record = {};
        PullClient client =
            form ? PullClient("name", SayingSize(source, *form, whole.size(), record))
                 : PullClient(SaveMovie(source.bytes));
        for (const int32_t stream : {0, 1}) {
          const mp4dmux_stream_format_tt format = client.GetFormat(stream);
          EXPECT_EQ(Describe(format), Describe(uncut.GetFormat(stream)));
          // Both rest on the boxes: the parameter sets, and the ADTS header of a frame of 10 bytes.
          EXPECT_EQ(GetDecoderSpecificInfo(format), format.stream_type == MP4DMUX_TYPE_AAC
                                                        ? Hex("ff f1 4c 80 02 3f fc")
                                                        : Join(U32(1), AvcSps(), U32(1), AvcPps()));
        }
        client.DeliverAll();
        EXPECT_EQ(LastBytes(client.sinks[0]), Values(1, 2, 3));
        EXPECT_EQ(LastBytes(client.sinks[1]), delivered);
      }
    }
  }
}

// A stream that is taken alone, in pull mode, starts at its first sample, which may lie behind the
// end of a file of a list; the list goes on with the next file there too.
TEST(CutFile, GivesWayInAListAlsoBeforeATracksFirstSample) {
  for (const Bytes& whole : FilesOfTwoTracks()) {
    SaveFile("whole.mp4", whole);
    for (const int end : {-500, -8, 0}) {
      SaveFile("cut.mp4", CutAt(whole, end));
      for (const Taking taking : kTakings) {
        SCOPED_TRACE(testing::Message() << end << " " << int(taking.mode) << taking.is_pulled);
        PullClient client(SaveList("cut.mp4", "whole.mp4"));
        client.NewParser({.pull_mode = taking.is_pulled});
        Sink& sink = client.AddStream(1, taking.mode);
        TakeTheRest(client, sink, taking);
        EXPECT_EQ(LastBytes(sink), Values(1, 2, 3));
      }
    }
  }
}

TEST(CutFile, DeliversTheRestOnceTheFileHasGrown) {
  for (const Bytes& whole : FilesOfTwoTracks()) {
    for (const auto& [end, delivered] : kCuts) {
      SCOPED_TRACE(end);
      const std::string path = SaveMovie(CutAt(whole, end));
      PullClient client(path);
      client.DeliverAll();
      SaveFile(std::filesystem::path(path).filename(), whole);
      ASSERT_EQ(mp4DemuxUpdateFilesize(client.instance, client.parser, 0), 0);
      client.Seek({.stream = 1});
      client.Drain();
      Numbers all = delivered;
      all.insert(all.end(), {1, 2, 3});
      EXPECT_EQ(LastBytes(client.sinks[1]), all);
    }
  }
}

}  // namespace
