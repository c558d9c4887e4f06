// How streams are described, from their sample entries and their first samples.

#include <gmock/gmock.h>

#include "support/nal_units.h"
#include "support/pull_testing.h"

namespace {

// `entry` becomes the track's only sample entry, and each element of `data` one stored sample that
// sets nothing but its bytes. Durations and key flags are thus the defaults of TrackSample, on
// which the tests below that count in steps of 40 ms rely.
Track VideoTrack(const Bytes& entry, const std::vector<Bytes>& data) {
  Track track = {.entries = {entry}};
  for (const Bytes& sample : data) track.samples.push_back({sample});
  return track;
}

// The client is a temporary that dies with the return statement, so the video part is handed back
// by value, never as a pointer into the format.
mp4dmux_video_format_tt DescribeVideo(const Track& track) {
  return PullClient(SaveTracks({track})).GetFormat(0).format->video;
}

// The sizes and durations are chosen so that each derived figure comes out whole or rounds in one
// clear way; changing one means working out the bit rates and durations anew.
TEST(StreamFormat, StatesEveryFieldOfVideoAndAudio) {
  Track video = AvcTrack(CountedSamples(3, 1001));
  video.id = 5;
  video.time_scale = 30000;
  // 75000 / 30000 puts the start at 2.5 s, which the comparison of whole numbers below sees as 2.
  video.edit_media_time = 75000;
  for (TrackSample& sample : video.samples) sample.duration = 1001;
  Track audio = AacTrack({{Zeros(371), 1024}, {Zeros(141), 1024}});
  audio.time_scale = 48000;
  const Bytes file = MovieFile({video, audio});
  PullClient client(SaveMovie(file));

  const file_info_struct whole = client.GetFileInfo();
  EXPECT_EQ(Values(whole.stream_count, whole.container, whole.total_size),
            Values(2, 7, file.size()));
  // The longer track decides: 3 * 1001 / 30000 s of video against 2 * 1024 / 48000 s, about 0.043
  // s, of sound. The 2.5 s at which the edit starts do not count.
  EXPECT_DOUBLE_EQ(whole.duration, 0.1001);

  mp4dmux_stream_format_tt format = client.GetFormat(0);
  EXPECT_EQ(Values(format.stream_id, format.stream_type, format.sample_count, format.display_width,
                   format.display_height, format.start_seconds),
            Values(5, 10, 3, 160, 96, 2));
  const mp4dmux_video_format_tt picture = format.format->video;
  // Profile 66 and level 11 are the bytes 42 and 0b of the configuration below. Each picture has
  // 1001 bytes and lasts 1001/30000 s, hence 8 * 30000 = 240000 bits per second, and 333666.7
  // units of 100 ns, rounded up.
  EXPECT_EQ(
      Values(picture.profile, picture.level, picture.bit_rate, picture.frame_duration_100ns,
             picture.width, picture.height, picture.picture_structure, picture.nal_length_size),
      Values(66, 11, 240000, 333667, 160, 96, 2, 4));
  EXPECT_EQ(GetDecoderConfig(format),
            Join(Hex("01 42 c0 0b ff e1 0008"), AvcSps(), Hex("01 0004"), AvcPps()));
  EXPECT_EQ(GetDecoderSpecificInfo(format), Join(U32(1), AvcSps(), U32(1), AvcPps()));
  stream_info_struct info = client.GetInfo(0);
  // This family counts in ticks of 27 MHz: 1001 / 30000 * 27000000 = 900900. The 23 bytes are the
  // configuration compared above, length fields included.
  EXPECT_EQ(Values(info.code, info.stream_id, info.frame_duration_ticks, info.sample_count,
                   info.width, info.height, info.video_bit_rate, info.decoder_config_size),
            Values(3, 5, 900900, 3, 160, 96, 240000, 23));
  // This compares addresses, not contents: both descriptions must point to the same bytes.
  EXPECT_EQ(+info.decoder_config, +format.decoder_config);

  format = client.GetFormat(1);
  const mp4dmux_audio_format_tt sound = format.format->audio;
  // 371 + 141 = 512 bytes in 2048 / 48000 s make 96000 bits per second, an average over both
  // frames, whose sizes differ for that reason.
  EXPECT_EQ(Values(sound.profile, sound.channel_count, sound.sample_rate, sound.bit_rate,
                   sound.bits_per_sample, sound.language[0], sound.language[1], sound.language[2]),
            Values(0, 2, 48000, 96000, 16, 'e', 'n', 'g'));
  EXPECT_EQ(GetDecoderConfig(format), Hex("11 90"));
  // The header is that of the first frame: its length field holds 378, the 371 bytes and the 7 of
  // the header itself.
  EXPECT_EQ(GetDecoderSpecificInfo(format), Hex("ff f1 4c 80 2f 5f fc"));
  info = client.GetInfo(1);
  EXPECT_EQ(Values(info.code, info.frame_duration_ticks, info.bits_per_sample, info.sample_rate,
                   info.channel_count, info.audio_bit_rate, info.pcm_sample_rate),
            Values(33, 576000, 16, 48000, 2, 96000, 0));
}

TEST(StreamFormat, TakesAudioConfigurationsFromTheFirstFrame) {
  // Bytes that all differ show how many are taken and from where. They form no valid frame header,
  // so rate and channels must come from elsewhere.
  const Bytes frame = Text("abcdefghijklmnopqrstuvwxyz");
  const struct {
    Bytes entry;
    Numbers type_profile_rate_channels;
    Bytes config;
  } cases[] = {
      {SoundEntry(".mp3", 0, 2, 44100), {131, 3, 44100, 2}, First(frame, 4)},
      {SoundEntry("ac-3", 0, 2, 44100, Box("dac3", Hex("10 3d c0"))),
       {150, 0, 48000, 6},
       First(frame, 20)},
      {SoundEntry("samr", 0, 2, 44100), {160, 0, 8000, 1}, Text("#!AMR\n")},
      {SoundEntry("sawb", 0, 2, 44100), {160, 0, 16000, 1}, Text("#!AMR-WB\n")},
  };
  // The "dac3" box overrides the entry's 44100 Hz and 2 channels with 48000 Hz and 3/2 channels
  // plus LFE, which is 6. The AMR entries state the same wrong values, but the codec fixes the
  // rate and mono. Only MP3 keeps what its entry says.
  for (const auto& [entry, expected, config] : cases) {
    PullClient client(SaveTracks({SoundTrack(entry, {{frame}})}));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    const mp4dmux_audio_format_tt sound = format.format->audio;
    EXPECT_EQ(Values(format.stream_type, sound.profile, sound.sample_rate, sound.channel_count),
              expected);
    EXPECT_EQ(GetDecoderConfig(format), config);
    EXPECT_EQ(GetDecoderSpecificInfo(format), config);
  }
}

TEST(StreamFormat, OfAc3AtAReducedRateIsTheSameInBothFamilies) {
  // fscod 1 (44.1 kHz) with bsid 9: 22050 Hz, in the box and in the frame alike.
  const Bytes frame = Join(Hex("0b 77 00 00 50 48 43 00 00"), Zeros(547));
  // The box repeats the frame's fscod and bsid, so a reader of either one must arrive at 44100 /
  // 2. The frame's 9 + 547 = 556 bytes are what its header states for 128 kbit/s.
  Track track = SoundTrack(SoundEntry("ac-3", 0, 2, 22050, Box("dac3", Hex("52 11 00"))),
                           {{frame, 1536}, {frame, 1536}});
  track.time_scale = 22050;
  const Bytes file = MovieFile({track});
  const PullClient pull(SaveMovie(file));
  PushClient push;
  push.Feed(file);
  for (const mp4dmux_stream_format_tt& format : {pull.GetFormat(0), push.GetFormat(0)}) {
    EXPECT_EQ(Values(format.stream_type, format.format->audio.sample_rate,
                     format.format->audio.channel_count),
              Values(MP4DMUX_TYPE_AC3, 22050, 2));
  }
}

// Entries of one channel, as writers give HE-AAC the channels and often the rate of its core, in
// the form of ISO/IEC 14496-14 and in that of QuickTime.
TEST(StreamFormat, OfAacIsWhatItsConfigurationSignals) {
  // Parametric stereo in front, on a core whose one channel a program config element lays out.
  Bits element_ps = Bits().U(5, 29).U(4, 7).U(4, 0).U(4, 4).U(5, 2).U(3, 0);
  // The 20 zero bits declare no side, back or LFE elements and no mixdown, and the next 5 make the
  // one front element a single channel. With the 25 bits before, this ends at bit 64, a byte
  // boundary, so the comment length of 8 bits needs no padding in front.
  element_ps.U(4, 0).U(2, 1).U(4, 7).U(4, 1).U(20, 0).U(5, 0).U(8, 0);
  const struct {
    // What the sample entry claims, which must lose against the configuration. A rate above 65535
    // wraps: 88200 - 65536 = 22664.
    uint16_t entry_rate;
    Bytes config;
    Numbers rate_channels;
  } cases[] = {
      {22050, Hex("13 88 56 e5 a5 48 80"), {44100, 2}},  // SBR and parametric stereo behind.
      {22050, Hex("eb 8a 08 00"), {44100, 2}},           // Both in front.
      {22050, Hex("2b 8a 08 00"), {44100, 1}},           // SBR in front.
      {48000, Hex("2b 8a 08 00"), {44100, 1}},
      {8000, Hex("15 88 56 e5 c5 48 00"), {16000, 1}},  // psPresentFlag 0.
      {22050, Hex("13 88"), {22050, 1}},
      {44100, Hex("13 88"), {44100, 1}},  // SBR that only the frames signal.
      {22050, element_ps.Done(), {44100, 2}},
      {22664, Hex("10 88"), {88200, 1}},  // 88200 Hz, which the entry's 16.16 field cannot hold.
  };
  for (const auto& [entry_rate, config, rate_channels] : cases) {
    SCOPED_TRACE(testing::PrintToString(config));
    const Bytes esds = EsDescriptorBox(0x40, config);
    // The descriptor stands directly in the entry first, then inside a "wave" box; the result must
    // not depend on the place.
    for (const Bytes& entry : {SoundEntry("mp4a", 0, 1, entry_rate, esds),
                               SoundEntry("mp4a", 0, 1, entry_rate, Box("wave", esds))}) {
      const Bytes file = MovieFile({SoundTrack(entry, {{Zeros(10)}})});
      const PullClient pull(SaveMovie(file));
      PushClient push;
      push.Feed(file);
      for (const mp4dmux_stream_format_tt& format : {pull.GetFormat(0), push.GetFormat(0)}) {
        EXPECT_EQ(Values(format.format->audio.sample_rate, format.format->audio.channel_count),
                  rate_channels);
      }
    }
  }
}

// The display aspect is width * horizontal to height * vertical, reduced, but a ratio close to a
// usual one becomes that one: 720x576 at 16:11 is 20:11 and yields 16:9, and 720x480 at 10:11 is
// 15:11 and yields 4:3. 18:11 is too far from both and stays. A pixel aspect with a zero counts as
// square, so 720x576 gives 5:4.
TEST(StreamFormat, DerivesTheDisplayAspectFromThePixels) {
  const struct {
    uint16_t width, height;
    uint32_t horizontal, vertical;
    Numbers aspect;
  } cases[] = {
      {720, 576, 16, 11, {16, 9}},          {352, 288, 12, 11, {4, 3}},
      {704, 480, 40, 33, {16, 9}},          {720, 480, 10, 11, {4, 3}},
      {720, 576, 64, 45, {16, 9}},          {1920, 1080, 1, 1, {16, 9}},
      {720, 480, 12, 11, {18, 11}},         {1001, 7, 101, 2, {14443, 2}},
      {1921, 1080, 101, 1, {194021, 1080}}, {720, 576, 0, 1, {5, 4}},
  };
  for (const auto& test : cases) {
    const Bytes pixels = Box("pasp", U32s(test.horizontal, test.vertical));
    const mp4dmux_video_format_tt video = DescribeVideo(VideoTrack(
        VisualEntry("avc1", test.width, test.height, pixels, AvcConfigurationBox()), {{1}}));
    EXPECT_EQ(Values(video.aspect_horizontal, video.aspect_vertical), test.aspect);
  }
}

// 160x96 at 16:9.
const Bytes kSequenceHeader = Hex("000001b3 0a0060 33 ffffe018");
// The progressive_sequence bit is 0, so the stream is interlaced.
const Bytes kSequenceExtension = Hex("000001b5 14 82 00 01 00 00");

// An intra picture header and its coding extension, without slices. `structure` fills the two
// picture_structure bits: 1 is a top field, 2 a bottom field and 3 a frame.
Bytes Mpeg2Picture(uint8_t structure) {
  return Join(Hex("00000100 000f fff8  000001b5 8fff"), U8(0xF0 | structure), Hex("00 00 00"));
}

TEST(StreamFormat, LooksForAnMpegSequenceHeaderInSixSamples) {
  for (const size_t before : {0, 5, 6}) {
    // The header lies behind `before` samples: with 5 it is in the sixth, the last one searched,
    // and with 6 just out of reach. As the entry states 0x0, the size can then come from nowhere,
    // and 1x1 without an aspect or a configuration is reported.
    std::vector<Bytes> samples(before, Mpeg2Picture(3));
    samples.push_back(Join(kSequenceHeader, kSequenceExtension, Mpeg2Picture(3)));
    PullClient client(SaveTracks({VideoTrack(VisualEntry("hdv1", 0, 0), samples)}));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    const mp4dmux_video_format_tt video = format.format->video;
    EXPECT_EQ(Values(video.width, video.height, video.aspect_horizontal, video.aspect_vertical),
              before < 6 ? Values(160, 96, 16, 9) : Values(1, 1, 0, 0));
    EXPECT_EQ(GetDecoderConfig(format),
              before < 6 ? Join(kSequenceHeader, kSequenceExtension) : Bytes());
  }
}

TEST(StreamFormat, TakesTheSizeOfH263FromItsPictureHeader) {
  // The source format bits of this header are 010, QCIF, which is 176x144. Its pixels are 12:11,
  // and 176 * 12 to 144 * 11 is 4:3.
  const Bytes picture = Hex("00 00 80 02 08 04 1e 73 c4");
  PullClient client(SaveTracks({VideoTrack(VisualEntry("h263", 0, 0), {picture})}));
  const mp4dmux_video_format_tt video = client.GetFormat(0).format->video;
  EXPECT_EQ(Values(video.width, video.height, video.aspect_horizontal, video.aspect_vertical),
            Values(176, 144, 4, 3));
  EXPECT_EQ(GetDecoderConfig(client.GetFormat(0)), First(picture, 7));
}

TEST(StreamFormat, OfTimecodeIsTheOneSampleThatStatesTheFirstFrame) {
  const Bytes entry = SampleEntry("tmcd", U32s(0, 2, 30000, 1001), U8(30), U8(0));
  const Track track = {
      .handler = "tmcd", .entries = {entry}, .samples = {{U32(3600), 40}, {U32(7200), 60}}};
  PullClient client(SaveTracks({track}));
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  const mp4dmux_timecode_format_tt timecode = format.format->timecode;
  // Of the two stored samples only the first is described: the count is 1, the duration its 40 ms
  // rather than 100, and the configuration ends in its value, 3600 = 0x0e10.
  EXPECT_EQ(Values(format.stream_type, format.sample_count, timecode.flags, timecode.time_scale,
                   timecode.frame_duration, timecode.number_of_frames),
            Values(MP4DMUX_TYPE_TIMECODE, 1, 2, 30000, 1001, 30));
  EXPECT_DOUBLE_EQ(format.duration_seconds, 0.04);
  EXPECT_EQ(GetDecoderConfig(format), Hex("64 63 6d 74 00 00 0e 10"));
}

// Whether four samples of 40 ms, which take turns, count as two frames.
bool HasFieldPairs(const Bytes& entry, const Bytes& first, const Bytes& second) {
  PullClient client(SaveTracks({VideoTrack(entry, {first, second, first, second})}));
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  // The total must not change with the way of counting: 4 * 400000 or 2 * 800000 units of 100 ns.
  EXPECT_EQ(format.sample_count * format.format->video.frame_duration_100ns, 1600000U);
  if (format.sample_count == 4) return false;

  client.NewParser();
  const Sink& sink = client.AddStream(0);
  // Sample 1 is the second frame when fields are paired, so the seek skips two stored samples.
  // Both fields of that frame are still delivered one by one, at 80 and 120 ms.
  EXPECT_EQ(+client.Seek({.sample = 1}).found_decode_number, 1U);
  client.Drain();
  EXPECT_EQ(StartsMs(sink), Values(80, 120));
  return true;
}

// Main profile, 160x96, with frame_mbs_only_flag 0.
const Bytes kInterlacedSps = H264Unit(
    0x67, Bits().U(24, 0x4D001E).Ue(0).Ue(0).Ue(2).Ue(1).U(1, 0).Ue(9).Ue(2).U(5, 0b00100));

// Without a value the slice belongs to a frame picture. The fields must fit kInterlacedSps:
// frame_num has 4 bits, the field flag exists only because frame_mbs_only_flag is 0, and picture
// order count type 2 leaves no count to write. Unit type 1 spares the idr_pic_id of an IDR slice.
Bytes IntraSlice(std::optional<bool> is_bottom_field, uint32_t first_macroblock = 0) {
  Bits bits = Bits().Ue(first_macroblock).Ue(7).Ue(0).U(4, 0).Flag(is_bottom_field.has_value());
  if (is_bottom_field) bits.Flag(*is_bottom_field);
  return H264Unit(0x01, bits.Se(0).U(16, 0xFFFF));
}

// `unit` must begin with a start code of exactly 4 bytes.
Bytes WithoutStartCode(const Bytes& unit) { return Copy(ByteView(unit).subspan(4)); }

// A sample of `units` in start-code form, each behind a length field of 2 bytes instead.
template <class... Unit>
Bytes WithLengths(const Unit&... units) {
  // The 2 bytes must match the length size given to AvcEntry. The delimiter of 6 bytes, for one,
  // becomes 00 02 09 10.
  return Join(Join(BigEndian(units.size() - 4, 2), WithoutStartCode(units))...);
}

TEST(FieldPairs, OfH264AreSamplesOfOneField) {
  const Bytes entry = AvcEntry(2, WithoutStartCode(kInterlacedSps));
  const Bytes top = IntraSlice(false);
  const Bytes bottom = IntraSlice(true);
  const Bytes delimiter = Hex("00000001 09 10");
  // A field may have several slices: the second top slice starts at macroblock 5 and so continues
  // the same picture.
  EXPECT_TRUE(
      HasFieldPairs(entry, WithLengths(delimiter, top, IntraSlice(false, 5)), WithLengths(bottom)));
  // None of these first samples is a single field: one holds both fields, one a second picture
  // behind a delimiter, and one a whole frame.
  EXPECT_FALSE(HasFieldPairs(entry, WithLengths(top, bottom), WithLengths(top, bottom)));
  EXPECT_FALSE(HasFieldPairs(entry, WithLengths(top, delimiter, top), WithLengths(bottom)));
  EXPECT_FALSE(HasFieldPairs(entry, WithLengths(IntraSlice(std::nullopt)), WithLengths(bottom)));
  EXPECT_EQ(
      +DescribeVideo(VideoTrack(entry, {WithLengths(top), WithLengths(bottom)})).picture_structure,
      1U);

  // This entry carries no parameter sets, so they and the field flag must be found in the first
  // sample, which uses start codes. The delimiter in front is left out of the specific info.
  const Bytes sets = Join(kInterlacedSps, U32(1), AvcPps());
  const Bytes intra_entry = VisualEntry("ai12", 160, 96);
  EXPECT_TRUE(HasFieldPairs(intra_entry, Join(delimiter, sets, top), bottom));
  PullClient client(SaveTracks({VideoTrack(intra_entry, {Join(delimiter, sets, top)})}));
  EXPECT_EQ(GetDecoderSpecificInfo(client.GetFormat(0)), sets);
}

// A writer that stores one unit a sample puts an SEI on its own before the first picture. Then the
// samples are counted, timed and found by time as the tables say.
TEST(FieldPairs, AreNotWhatASampleWithoutSlicesSays) {
  // A unit of type 6 with a recovery point message. It has no slice header, so a first sample that
  // holds only this tells nothing about fields.
  const Bytes recovery_point = Hex("00000001 06 06 01 84 80");
  const Bytes picture = IntraSlice(std::nullopt);
  const Bytes sets = Join(kInterlacedSps, U32(1), AvcPps());
  const Track tracks[] = {
      VideoTrack(AvcEntry(2, WithoutStartCode(kInterlacedSps)),
                 {WithLengths(recovery_point), WithLengths(picture), WithLengths(recovery_point),
                  WithLengths(picture)}),
      VideoTrack(VisualEntry("ai12", 160, 96),
                 {Join(sets, recovery_point), picture, recovery_point, picture}),
  };
  for (const Track& track : tracks) {
    PullClient client(SaveTracks({track}));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    EXPECT_EQ(Values(format.sample_count, format.format->video.frame_duration_100ns),
              Values(4, 400'000));
    client.NewParser();
    client.AddStream(0);
    // The start nearest to 70 ms is 80 ms. Counted in pairs, that would be number 1, so the 2
    // shows that each stored sample counts alone.
    const mp4dmux_seek_info_tt found = client.Seek({.time_seconds = 0.07});
    EXPECT_EQ(Values(found.found_sample, ToMilliseconds(found.found_start_ticks)), Values(2, 80));
  }
}

// Only the first sample is looked into, so a file that ends inside the second is described as the
// whole one: two frames of 80 ms, interlaced.
TEST(FieldPairs, AreFoundThoughTheFileEndsInTheSecondSample) {
  const Bytes top = IntraSlice(false);
  const Bytes bottom = IntraSlice(true);
  const Bytes sets = Join(kInterlacedSps, U32(1), AvcPps());
  const struct {
    Bytes entry, first, second;
  } cases[] = {
      {AvcEntry(2, WithoutStartCode(kInterlacedSps)), WithLengths(top), WithLengths(bottom)},
      {VisualEntry("ai12", 160, 96), Join(sets, top), bottom},
  };
  for (const auto& [entry, first, second] : cases) {
    const Bytes whole = MovieFile({VideoTrack(entry, {first, second, first, second})});
    // The samples end the file, so this steps back over the last pair and the second sample, then
    // keeps 2 bytes of the latter.
    const size_t end = whole.size() - 2 * second.size() - first.size() + 2;
    const PullClient client(SaveMovie(First(whole, end)));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    EXPECT_EQ(Values(format.sample_count, format.format->video.frame_duration_100ns,
                     format.format->video.picture_structure),
              Values(2, 800000, MP4DMUX_PICTURE_INTERLACED));
  }
}

TEST(FieldPairs, OfMpeg2AreFieldPicturesOfBothParities) {
  const Bytes entry = VisualEntry("mp4v", 160, 96, EsDescriptorBox(0x61, kSequenceHeader));
  // Either parity may come first. The first and third calls differ only in the second sample, so
  // one field alone does not make a pair here: the next sample must hold the opposite one.
  EXPECT_TRUE(HasFieldPairs(entry, Mpeg2Picture(1), Mpeg2Picture(2)));
  EXPECT_TRUE(HasFieldPairs(entry, Mpeg2Picture(2), Mpeg2Picture(1)));
  EXPECT_FALSE(HasFieldPairs(entry, Mpeg2Picture(1), Mpeg2Picture(1)));
  EXPECT_FALSE(HasFieldPairs(entry, Mpeg2Picture(3), Mpeg2Picture(3)));
}

TEST(FieldPairs, OfMpeg4AreInterlacedPlanesThatDifferInFieldOrder) {
  const auto make = [](const std::string& top_first) {
    // 0.04 s at 25 frames per second is one picture, so the joined data of each client is a single
    // sample.
    return MakeMedia("fields.mp4", TestVideo("160x96", "25", 0.04) +
                                       "-c:v mpeg4 -flags +ildct -top " + top_first);
  };
  PullClient top(make("1"));
  PullClient bottom(make("0"));
  top.DeliverAll();
  bottom.DeliverAll();
  // One configuration serves both planes, which leaves the field order within the samples as what
  // must tell a pair from a repeated plane.
  const Bytes entry =
      VisualEntry("mp4v", 160, 96, EsDescriptorBox(0x20, GetDecoderConfig(top.GetFormat(0))));
  const Bytes plane = top.sinks[0].GetJoinedData();
  EXPECT_TRUE(HasFieldPairs(entry, plane, bottom.sinks[0].GetJoinedData()));
  EXPECT_FALSE(HasFieldPairs(entry, plane, plane));
}

TEST(FieldPairs, AreNotWhatInterlacedDvHas) {
  PullClient client(MakeMedia(
      "ntsc.mov", TestVideo("720x480", "30000/1001", 0.1) + "-c:v dvvideo -pix_fmt yuv411p"));
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  const mp4dmux_video_format_tt video = format.format->video;
  // 0.1 s at 30000/1001 gives 3 frames. Each DV sample holds both fields of its frame, so the
  // count is not halved and the duration stays that of one frame, though the picture is
  // interlaced.
  EXPECT_EQ(Values(client.GetInfo(0).code, video.profile, video.picture_structure,
                   format.sample_count, video.frame_duration_100ns),
            Values(MP4DMUX_CODE_DV_DVC, 25, MP4DMUX_PICTURE_INTERLACED, 3, 333667));
}

}  // namespace
