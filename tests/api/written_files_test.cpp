/*
 * Encodes short test media, has the library write it into an MP4 file, and judges the result
 * twice. ExpectPlays lets the ffmpeg tools probe and decode the file and compares that with the
 * raw source, while ExpectReadsBack pulls the file through the library's own reader and compares
 * each delivered sample with what was put in. Both need the ElementaryStream that was written, so
 * a test loads it once and passes it to the writer and then to the checks. A Codec ties together
 * the recipe for a source, the way to load it and the text a probe must give.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "support/application.h"
#include "support/box_testing.h"
#include "support/media.h"
#include "support/muxer.h"

namespace {

constexpr double kNtscRate = 30000.0 / 1001;
// Delivered start times count a 27 MHz clock, so one second is 27,000,000 ticks.
constexpr double kTicksPerMicrosecond = 27;

struct Codec {
  std::string name;  // Of the raw file; its extension tells ffmpeg the format.
  FourCC code;
  std::string recipe;
  std::string probed;     // Codec and size, or codec, rate and channels.
  double frame_rate = 0;  // 0 for audio.
  Bytes configuration;    // Where the stream itself has none.
  FourCC subtype = 0;

  std::string MakeSource() const { return MakeMedia(name, recipe); }
  // A frame rate of 0 is what marks a codec as audio, here and in Load(), so a video entry without
  // one would be loaded and probed as audio.
  const char* GetSelector() const { return frame_rate != 0 ? "v:0" : "a:0"; }

  // The configuration is replaced only when the entry brings one, so that an empty field leaves
  // whatever the loader put there. The subtype is set in either case, and 0 is its default.
  ElementaryStream Load() const {
    ElementaryStream stream = frame_rate != 0 ? LoadVideoStream(MakeSource(), code, frame_rate)
                                              : LoadAudioStream(MakeSource(), code);
    if (!configuration.empty()) stream.description.configuration = configuration;
    stream.description.codec_subtype = subtype;
    return stream;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Codec.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Codec& codec, std::ostream* out) { *out << codec.name; }

// The options fix the picture pattern: two B-frames in a row, a key frame every ten pictures and
// none added at scene cuts. The B-frames make decoding order differ from display order, which the
// profile test insists on.
Codec H264() {
  return {"avc.h264", "h264"_4cc,
          TestVideo("160x90") + "-c:v libx264 -bf 2 -b_strategy 0 -g 10 -sc_threshold 0",
          "h264,160,90", 25};
}

Codec Aac() { return {"aac.aac", "aac "_4cc, TestAudio(44100) + "-ac 2", "aac,44100,2"}; }

Codec Mpeg2() {
  return {"mpeg2.m2v", "mpg2"_4cc, TestVideo("176x144", "30000/1001") + "-bf 2",
          "mpeg2video,176,144", kNtscRate};
}

Codec Pcm() { return {"twos.au", "twos"_4cc, TestAudio(22050), "pcm_s16be,22050,1"}; }

// Where an audio entry goes on to a configuration, the 0 before it is the frame rate, which has to
// stay 0 for the entry to count as audio.
std::vector<Codec> OtherCodecs() {
  const std::string ntsc = TestVideo("176x144", "30000/1001");
  const Bytes amr = Join(Text("test"), Hex("00 ffff 00 01"));
  return {
      {"hevc.hevc", "hevc"_4cc, ntsc + "-x265-params log-level=none", "hevc,176,144", kNtscRate},
      {"mpeg4.m4v", "mp4 "_4cc, TestVideo() + "-c:v mpeg4 -bf 2 -f m4v", "mpeg4,160,96", 25},
      Mpeg2(),
      {"h263.h263", "h263"_4cc, ntsc, "h263,176,144", kNtscRate,
       Join(Text("test"), U8(20), Zeros(6))},
      {"jpeg2000.j2k", "jp2c"_4cc, TestVideo() + "-c:v jpeg2000 -format j2k -f image2pipe",
       "jpeg2000,160,96", 25},
      {"mp3.mp3", "mp3 "_4cc, TestAudio(44100) + "-write_xing 0 -id3v2_version 0", "mp3,44100,1"},
      {"ac3.ac3", "ac-3"_4cc, TestAudio() + "-ac 6", "ac3,48000,6"},
      {"eac3.eac3", "ec-3"_4cc, TestAudio() + "-ac 2", "eac3,48000,2"},
      {"amr_nb.amr", "amr "_4cc, TestAudio(8000) + "-b:a 12200", "amr_nb,8000,1", 0, amr},
      {"amr_wb.amr", "amr "_4cc, TestAudio(16000) + "-c:a libvo_amrwbenc -b:a 23850",
       "amr_wb,16000,1", 0, amr, "sawb"_4cc},
      {"dts.dts", "dtsc"_4cc, TestAudio() + "-ac 2 -strict experimental", "dts,48000,2"},
      {"sowt.wav", "sowt"_4cc, TestAudio() + "-ac 2", "pcm_s16le,48000,2"},
      Pcm(),
      {"sowt_96k.wav", "sowt"_4cc, TestAudio(96000) + "-ac 2", "pcm_s16le,96000,2"},
  };
}

// PCM is measured by its bytes, so a short last sample counts only for what it holds. For example,
// 44,100 bytes of 2-byte frames at 22,050 Hz give 44100 / 2 / 22050 = 1 second. Other streams have
// samples of equal length, which are simply counted.
double GetSeconds(const ElementaryStream& stream) {
  if (stream.pcm_frame_size == 0) return stream.sample_seconds * stream.samples.size();
  double size = 0;
  for (const auto& sample : stream.samples) size += sample.data.size();
  return size / stream.pcm_frame_size / stream.description.rate;
}

// Expects packets in the order they were written, with times derived from the sample index plus
// its delay, both in sample durations. With a time base of 1/12800 and 0.04 seconds a picture, a
// picture lasts 512 ticks, so sample 1 with a delay of 2 must have a pts of 1536. Only the part of
// the time base after the slash is used, which relies on a numerator of 1.
void ExpectPictureTimes(const std::string& path, const ElementaryStream& stream) {
  const std::vector<Packet> packets = ProbePackets(path, "v:0");
  ASSERT_EQ(packets.size(), stream.samples.size());
  const std::string time_base = ProbeStream(path, "v:0", "time_base");
  const double ticks = stream.sample_seconds * std::stod(time_base.substr(time_base.find('/') + 1));
  for (size_t i = 0; i < packets.size(); ++i) {
    // Half a tick leaves room for rounding to the nearest whole tick and for nothing more.
    EXPECT_NEAR(packets[i].pts, (i + stream.samples[i].delay) * ticks, 0.5) << "sample " << i;
    EXPECT_EQ(packets[i].is_key, stream.samples[i].type == PictureType::kIntra) << "sample " << i;
  }
}

void ExpectPlays(const std::string& path, const Codec& codec, const ElementaryStream& stream) {
  SCOPED_TRACE(codec.name);
  const char* selector = codec.GetSelector();
  EXPECT_EQ(ProbeStream(path, selector, "codec_name,width,height,sample_rate,channels"),
            codec.probed);
  EXPECT_NEAR(std::stod(ProbeStream(path, selector, "duration")), GetSeconds(stream), 0.001);
  // Equal checksums of the decoded output show that the file still holds what the decoder needs,
  // which the probed properties alone would not prove.
  EXPECT_EQ(DecodedChecksum(path, selector), DecodedChecksum(codec.MakeSource(), selector));
  if (codec.frame_rate != 0) ExpectPictureTimes(path, stream);
}

void ExpectDelivered(const Sink& sink, const ElementaryStream& stream) {
  Bytes written;
  for (const auto& sample : stream.samples) written = Join(written, sample.data);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the whole media data. The counts
  // are asserted next because the loop indexes both lists.
  EXPECT_TRUE(sink.GetJoinedData() == written);
  ASSERT_EQ(sink.samples.size(), stream.samples.size());

  const double sample_ticks = stream.sample_seconds * 1e6 * kTicksPerMicrosecond;
  const int64_t first_start = sink.samples.front().start_ticks;
  for (size_t i = 0; i < stream.samples.size(); ++i) {
    const auto& [data, type, delay] = stream.samples[i];
    // Places are relative to the first sample, as are the measured starts, so a constant offset of
    // the whole track does not matter. With a first delay of 1, sample 1 with a delay of 3 belongs
    // at 1 + 3 - 1 = 3 sample durations.
    const double place = static_cast<double>(i) + delay - stream.samples.front().delay;
    EXPECT_EQ(sink.samples[i].data.size(), data.size()) << "sample " << i;
    EXPECT_NEAR(sink.samples[i].start_ticks - first_start, place * sample_ticks,
                kTicksPerMicrosecond * 2)
        << "sample " << i;
    // PCM samples are expected without the key frame mark. For the rest the comparison relies on
    // the order of the PictureType values: anything up to kIntra counts, whereas
    // ExpectPictureTimes accepts kIntra alone.
    const bool is_key_frame = stream.pcm_frame_size == 0 && type <= PictureType::kIntra;
    EXPECT_EQ(sink.samples[i].is_key_frame, is_key_frame) << "sample " << i;
  }
}

// The sinks are compared by position, so the reader must present the tracks in the order in which
// the streams were written.
void ExpectReadsBack(const std::string& path, const std::vector<ElementaryStream>& streams) {
  PullClient client(path);
  client.DeliverAll();
  ASSERT_EQ(client.sinks.size(), streams.size());
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(FourCCToText(streams[i].description.codec));
    ExpectDelivered(client.sinks[i], streams[i]);
  }
}

class WrittenCodec : public testing::TestWithParam<Codec> {};

TEST_P(WrittenCodec, PlaysLikeItsSourceAndIsReadBack) {
  const ElementaryStream stream = GetParam().Load();
  const std::string path = SaveFile("written.mp4", WritePlainFile({stream}));
  ExpectPlays(path, GetParam(), stream);
  ExpectReadsBack(path, {stream});
}

// Test names may hold only letters, digits and underscores, so the name is cut at its dot:
// "amr_nb.amr" becomes "amr_nb". The parts before the dot must therefore differ between entries.
INSTANTIATE_TEST_SUITE_P(, WrittenCodec, testing::ValuesIn(OtherCodecs()), [](const auto& test) {
  return test.param.name.substr(0, test.param.name.find('.'));
});

TEST(WrittenFile, PlaysVideoAndAudioInEveryProfile) {
  const struct {
    const char* name;
    MP4AtomSettings settings;
    // Rows that name no codecs use this pair; the others override it to bring MPEG-2 or PCM under
    // their settings.
    Codec video = H264(), audio = Aac();
  } profiles[] = {
      {"plain", {}},
      {"compact", {.compact_profile = true, .mark_avc_entries = true}},
      {"QuickTime", {.quicktime_profile = true, .quicktime_extended = true}},
      {"DECE", {.wide_times = true, .profile_number = 11}},
      {"wide times", {.dependency_profile = true, .wide_times = true}, H264(), Pcm()},
      {"recorder", {.recorder_profile = true}, Mpeg2(), Pcm()},
  };
  for (const auto& [name, settings, video, audio] : profiles) {
    SCOPED_TRACE(name);
    // Lives until the end of the iteration, so that loading, writing and reading back all happen
    // under the same settings.
    const ScopedSettings scope(settings);
    const std::vector streams = {video.Load(), audio.Load()};
    // Without a delayed picture the display times would equal the decoding times, and the checks
    // below could not tell whether delays are written at all.
    ASSERT_TRUE(std::ranges::any_of(streams[0].samples, &ElementaryStream::Sample::delay));
    const std::string path = SaveFile("written.mp4", WritePlainFile(streams));
    ExpectPlays(path, video, streams[0]);
    ExpectPlays(path, audio, streams[1]);
    ExpectReadsBack(path, streams);
  }
}

TEST(WrittenFile, PlaysInFragments) {
  const std::vector streams = {H264().Load(), Aac().Load()};
  const Bytes file = WriteFragmentedFile(streams, 0.4);
  const std::string path = SaveFile("written.mp4", file);
  ExpectPlays(path, H264(), streams[0]);
  ExpectPlays(path, Aac(), streams[1]);
  ExpectReadsBack(path, streams);

  // The last four bytes of the file repeat the size of the closing mfra box, so a reader can find
  // it from the end. If they say 100, the last 100 bytes must begin with the size 100 and the type
  // "mfra".
  const uint32_t index_size = LoadBigEndian<uint32_t>(&file[file.size() - 4]);
  EXPECT_EQ(First(ByteView(file).last(index_size), 8), Join(U32(index_size), Text("mfra")));
}

TEST(WrittenFile, KeepsTheShapeOfThePicture) {
  // The name "wide.raw" tells ffmpeg no format, so each encoder has to name its own with -f.
  const std::pair<FourCC, std::string> encoders[] = {{"h264"_4cc, "-c:v libx264 -f h264"},
                                                     {"mp4 "_4cc, "-c:v mpeg4 -f m4v"},
                                                     {"mpg2"_4cc, "-f mpeg2video"}};
  for (const auto& [codec, encoder] : encoders) {
    const std::string source =
        MakeMedia("wide.raw", TestVideo("192x144", "25", 0.2) + "-aspect 16:9 " + encoder);
    const Bytes file = WritePlainFile({LoadVideoStream(source, codec, 25)});
    EXPECT_EQ(ProbeStream(SaveFile("written.mp4", file), "v:0", "display_aspect_ratio"), "16:9")
        << encoder;
  }
}

TEST(WrittenFile, CarriesATimecode) {
  constexpr uint32_t kDropFrame = 1;
  // Drop-frame counting skips two numbers in each minute except every tenth: 30 * 3600 - 2 * 54 =
  // 107,892. Five frames more must read as 01:00:00;05, where the semicolon marks drop-frame.
  constexpr uint32_t kFramesInAnHour = 107'892;
  // The single sample holds the starting frame number and lasts 30 frames of 1001/30000 second,
  // which gives the 1.001 seconds probed below.
  const ElementaryStream timecode = {.description = {.codec = "tmcd"_4cc,
                                                     .rate = kNtscRate,
                                                     .timecode_flags = kDropFrame,
                                                     .timecode_frame_duration = 1001,
                                                     .timecode_frame_count = 30},
                                     .samples = {{U32(kFramesInAnHour + 5)}},
                                     .sample_seconds = 1.001};
  const std::vector streams = {H264().Load(), timecode};
  const std::string path = SaveFile("written.mp4", WritePlainFile(streams));
  ExpectReadsBack(path, streams);
  EXPECT_EQ(ProbeStream(path, "d:0", "codec_tag_string,duration:stream_tags=timecode"),
            "tmcd,1.001000,01:00:00;05");
}

}  // namespace
