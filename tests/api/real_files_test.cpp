// Files made by ffmpeg, judged by ffprobe and by decoding what is delivered.

#include <gmock/gmock.h>

#include "support/real_file_testing.h"

namespace {

// A key frame at least every 10 pictures gives seeks something to go back to, and up to two
// B-pictures in a row make the decoding order differ from the showing order. The string ends in a
// space because further arguments are appended to it directly.
const std::string kH264 = "-c:v libx264 -g 10 -bf 2 -pix_fmt yuv420p ";
const std::string kBoth = TestVideo() + TestAudio() + kH264 + "-c:a aac ";

struct Codec {
  std::string name;
  std::string file;
  std::string arguments;
  // What GetFormat must report as the stream type. It also decides whether ffprobe is asked for
  // video or sound.
  uint32_t type;
  uint32_t code;
  std::string stand_alone;  // The extension of what the samples make, if ffmpeg can read that.
};

// Entries that leave out the last field, such as Vc3 and Mp2, get an empty stand_alone and so skip
// the decoding check. Each name becomes part of a test name, so names must be unique and made of
// letters and digits.
const Codec kCodecs[] = {
    {"H264", "a.mp4", TestVideo() + kH264, 10, 3, "h264"},
    {"H264Interlaced", "a.mov", TestVideo() + kH264 + "-flags +ildct", 10, 3, "h264"},
    {"H264LargeFrames", "a.mp4", TestVideo("640x360", "25", 0.2) + kH264 + "-qp 1 -slices 3", 10, 3,
     "h264"},
    {"Hevc", "a.mp4", TestVideo() + "-c:v libx265 -x265-params log-level=none:keyint=10", 13, 0,
     "hevc"},
    {"Mpeg4", "a.mp4", TestVideo() + "-c:v mpeg4 -bf 2", 4, 1, "m4v"},
    {"Mpeg2", "a.mp4", TestVideo() + "-c:v mpeg2video -bf 2", 3, 7, "m2v"},
    {"Mpeg1", "a.mp4", TestVideo() + "-c:v mpeg1video", 2, 7, "m1v"},
    {"H263", "a.3gp", TestVideo("176x144") + "-c:v h263", 5, 2, "h263"},
    {"Dv", "a.mov", TestVideo("720x576", "25", 0.12) + "-c:v dvvideo", 20, 11, "dv"},
    {"Vc3", "a.mov", TestVideo("1280x720", "25", 0.08) + "-c:v dnxhd -b:v 60M -pix_fmt yuv422p", 30,
     13},
    {"Jpeg2000", "a.mov", TestVideo("160x96", "25", 0.12) + "-c:v jpeg2000", 25, 6},
    {"Aac", "a.m4a", TestAudio(44100) + "-ac 2 -c:a aac", 141, 33, "aac"},
    {"AacMono96k", "a.mp4", TestAudio(96000) + "-c:a aac", 141, 33, "aac"},
    {"AacSurround", "a.mov", TestAudio() + "-ac 6 -c:a aac", 141, 33, "aac"},
    // Its channels are laid out in a program config element.
    {"AacQuad", "a.mp4", TestAudio() + "-af aformat=channel_layouts=quad -c:a aac", 141, 33, "aac"},
    {"Mp3", "a.mp4", TestAudio() + "-ac 2 -c:a libmp3lame", 131, 35, "mp3"},
    {"Mp3Mono", "a.mp4", TestAudio() + "-ac 1 -c:a libmp3lame", 131, 35, "mp3"},
    {"Mp3InQuickTime", "a.mov", TestAudio() + "-c:a libmp3lame", 131, 35, "mp3"},
    {"Mp2", "a.mp4", TestAudio() + "-ac 2 -c:a mp2", 131, 35},
    {"Mp2Mono", "a.mp4", TestAudio() + "-ac 1 -c:a mp2", 131, 35},
    {"Ac3", "a.mp4", TestAudio() + "-ac 6 -c:a ac3", 150, 38, "ac3"},
    {"Eac3", "a.mp4", TestAudio() + "-c:a eac3", 151, 39, "eac3"},
    {"Dts", "a.mp4", TestAudio() + "-ac 2 -strict -2 -c:a dca", 172, 40, "dts"},
};

class CodecTest : public testing::TestWithParam<Codec> {};

TEST_P(CodecTest, IsDescribedAndDeliveredAsFfmpegHasIt) {
  const Codec& codec = GetParam();
  const std::string path = MakeMedia(codec.file, codec.arguments);
  // Each file here holds one track, so index 0 of the demuxer and index 0 of ffprobe's video or
  // sound streams are the same one. Type 10 asks for "v:0" and type 141 for "a:0".
  const std::string stream = codec.type <= MP4DMUX_TYPE_LAST_VIDEO ? "v:0" : "a:0";
  PullClient client(path);
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  EXPECT_EQ(Values(format.stream_type, client.GetInfo(0).code), Values(codec.type, codec.code));
  ExpectFormat(format, path, stream);

  client.DeliverAll();
  ExpectPackets(client.sinks[0], path, stream);
  // The unary plus makes a temporary value, so the macro's reference parameter does not bind to
  // the field itself. The same is done elsewhere in these tests.
  EXPECT_EQ(+format.sample_count, client.sinks[0].samples.size());

  if (codec.stand_alone.empty()) return;
  // A bare stream has no container to hold its configuration, so this second pass asks for ADTS
  // headers and start codes, with which ffmpeg can read the samples alone. The sink of the first
  // pass stays in the list, which makes this one sinks[1].
  client.DeliverAll({.adts_headers = 1, .start_code_form = 1}, Sink::Mode::kCollecting);
  const std::string out = SaveFile("out." + codec.stand_alone, client.sinks[1].GetJoinedData());
  // The added headers make the delivered bytes differ from those in the file, so the decoded
  // results are compared instead.
  EXPECT_EQ(DecodedChecksum(out, stream), DecodedChecksum(path, stream));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, CodecTest, testing::ValuesIn(kCodecs),
                         [](const auto& test) { return test.param.name; });

// ffprobe reads each file anew, so a layout is compared with its own packets and not with those of
// the first layout. The list covers plain tables, tables in front of the media, and fragments that
// place their data in different ways.
TEST(RealFiles, EveryLayoutGivesTheSamePackets) {
  // A fragment duration is given in microseconds: 130000 is 130 ms, while key frames may lie 10
  // pictures apart, so fragments can begin with a picture that is not a key frame.
  for (const std::string layout :
       {"", "-movflags faststart", "-movflags frag_keyframe", "-movflags frag_keyframe+empty_moov",
        "-movflags empty_moov+default_base_moof -frag_duration 130000",
        "-movflags frag_keyframe+empty_moov+omit_tfhd_offset",
        "-movflags frag_keyframe+empty_moov+separate_moof",
        "-movflags frag_keyframe+empty_moov -frag_interleave 3", "-movflags frag_keyframe+dash"}) {
    SCOPED_TRACE(layout);
    const std::string path = MakeMedia("layout.mp4", kBoth + layout);
    PullClient client(path);
    client.DeliverAll();
    ExpectPackets(client.sinks[0], path, "v:0");
    ExpectPackets(client.sinks[1], path, "a:0");
  }
}

// Written a picture at a time, each fragment ends in a picture whose duration is a guess; where the
// pictures stall for 1.2 s, only the "tfdt" of the next fragment tells.
TEST(RealFiles, FragmentsBehindAStallBeginAtTheirDecodeTimes) {
  // The filter adds 1.2 s to the time of every picture from number 15 on; dividing by TB turns
  // seconds into time base units. Without the passthrough mode ffmpeg could fill the hole with
  // repeated pictures, and there would be no stall to test.
  const std::string path =
      MakeMedia("stall.mp4", kBoth + R"(-vf "setpts='if(gte(N\,15)\,PTS+1.2/TB\,PTS)'" )" +
                                 "-fps_mode passthrough -movflags " +
                                 "frag_every_frame+empty_moov+default_base_moof");
  PullClient client(path);
  client.DeliverAll();
  ExpectPackets(client.sinks[0], path, "v:0");
  ExpectPackets(client.sinks[1], path, "a:0");
  // The 25 pictures take one second without the stall, so a last start beyond 2 s proves that the
  // stall really reached the file.
  EXPECT_GT(client.sinks[0].samples.back().start_ticks, 2 * MP4DMUX_TICKS_PER_SECOND);
}

TEST(RealFiles, EverySeekLeadsToAKeyFrameThatFfprobeKnows) {
  for (const std::string layout : {"", "-movflags empty_moov -frag_duration 130000"}) {
    const std::string path = MakeMedia("layout.mp4", kBoth + layout);
    const std::vector<Packet> packets = ProbePackets(path, "v:0");
    PullClient client(path);
    client.NewParser();
    Sink& sink = client.AddStream(0);
    for (size_t sample = 0; sample < packets.size(); ++sample) {
      // One parser and one sink serve all the seeks, so every seek but the first starts from a
      // parser that has already run to the end.
      const mp4dmux_seek_info_tt result = client.Seek({.sample = static_cast<int64_t>(sample)});
      // B-pictures make a sample's number in showing order differ from its number in decoding
      // order, so the walk back starts from the decode number that was found, not from the one
      // asked for. It relies on packet 0 being a key frame, as the index would wrap below zero
      // otherwise.
      size_t key = result.found_decode_number;
      while (!packets[key].is_key) --key;
      sink.samples.clear();
      client.Drain();
      // Delivery runs from the key frame to the end of the track: with 25 packets and a key frame
      // at 10, 15 samples must arrive.
      EXPECT_EQ(Values(result.key_decode_number, sink.samples.size()),
                Values(key, packets.size() - key))
          << layout << sample;
    }
  }
}

TEST(RealFiles, UncompressedSoundEqualsFfmpegsRawOutput) {
  const struct {
    std::string codec;
    int rate;
    // The flags are also the whole decoder configuration expected, as one 32-bit number; a row
    // with 0 expects an empty configuration.
    uint32_t type, bits, flags;  // No flags for what is not linear.
    std::string converted;
  } cases[] = {
      {"pcm_s16be", 48000, 230, 16, 14, "pcm_s16le"},
      {"pcm_s16le", 44100, 230, 16, 12, "pcm_s16le"},
      {"pcm_s8", 8000, 230, 8, 12, "pcm_u8"},
      {"pcm_u8", 8000, 231, 8, 10, "pcm_u8"},
      {"pcm_s24be", 48000, 231, 24, 14, "pcm_s24le"},
      {"pcm_s24le", 48000, 231, 24, 12, "pcm_s24le"},
      {"pcm_s32be", 48000, 231, 32, 14, "pcm_s32le"},
      {"pcm_f32le", 48000, 231, 32, 9, "pcm_f32le"},
      {"pcm_f64be", 48000, 231, 64, 11, "pcm_f64le"},
      {"pcm_s24be", 96000, 231, 24, 14, "pcm_s24le"},
      {"pcm_alaw", 8000, 241, 1, 0, "copy"},
      {"pcm_mulaw", 8000, 242, 1, 0, "copy"},
      {"adpcm_ima_wav", 22050, 232, 1, 0, "copy"},
      {"adpcm_ms", 22050, 233, 1, 0, "copy"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.codec);
    // The video in front makes the sound stream 1, and lets the test see that converting the sound
    // leaves the pictures alone.
    const std::string path = MakeMedia(
        "sound.mov", TestVideo() + TestAudio(test.rate) + "-c:v mpeg4 -ac 2 -c:a " + test.codec);
    PullClient client(path);
    const mp4dmux_stream_format_tt format = client.GetFormat(1);
    const stream_info_struct info = client.GetInfo(1);
    EXPECT_EQ(Values(format.stream_type, info.pcm_bits_per_sample, info.pcm_sample_rate,
                     info.pcm_channel_count),
              Values(test.type, test.bits, test.rate, 2));
    EXPECT_EQ(GetDecoderConfig(format), test.flags ? U32(test.flags) : Bytes());

    client.DeliverAll({.convert_pcm = 1});
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing the whole sound. The
    // last column of the table names the raw format that conversion must arrive at: signed 8-bit
    // becomes unsigned, big-endian becomes little-endian, and compressed sound is copied.
    EXPECT_TRUE(client.sinks[1].GetJoinedData() == Text(RawSound(path, "a:0", test.converted)));
    EXPECT_EQ(client.sinks[0].samples.size(), 25U);
  }
}

TEST(RealFiles, TimecodeTrackStatesItsFirstFrame) {
  // The time 00:02:24:00 is 144 s, which at 25 frames a second is frame 3600. That number is
  // expected both in the decoder configuration and as the data of the track's only sample.
  PullClient client(MakeMedia("timecode.mov", TestVideo() + "-c:v mpeg4 -timecode 00:02:24:00"));
  const mp4dmux_stream_format_tt format = client.GetFormat(1);
  const mp4dmux_timecode_format_tt timecode = format.format->timecode;
  EXPECT_EQ(Values(format.stream_type, format.sample_count, timecode.number_of_frames,
                   timecode.time_scale / timecode.frame_duration),
            Values(270, 1, 25, 25));
  EXPECT_EQ(GetDecoderConfig(format), Join(Text("dcmt"), U32(3600)));

  client.NewParser({.pull_mode = 1});
  Sink& sink = client.AddStream(1);
  // Comparing with true checks both that the request gave an answer and that the answer was a
  // sample.
  EXPECT_EQ(sink.Request(), true);
  EXPECT_EQ(sink.GetJoinedData(), U32(3600));
}

}  // namespace
