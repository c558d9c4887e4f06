// How the push family describes its streams, and the form in which it delivers them.

#include <gmock/gmock.h>

#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"
#include "support/pull_testing.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Checks what the push family says of its streams and in what form the samples arrive. A client is
// fed a file and attaches a sink to each stream the movie box creates; the tests then read the
// stream's format and the sink's deliveries. Descriptions are held against the encoder's settings,
// against the pull family reading the same file, and against numbers worked out by hand. This
// helper serves the tests of delivery: it feeds one track and returns one entry for each delivery,
// so a configuration or header sent by itself appears as an entry of its own.
std::vector<Bytes> Deliveries(const Track& track, const mp4dmux_push_settings& settings) {
  PushClient client(settings);
  client.Feed(MovieFile({track}));
  return client.sinks.at(0).GetData();
}

Track VideoTrack(const Bytes& entry, std::vector<TrackSample> samples = CountedSamples(1)) {
  return {.entries = {entry}, .samples = std::move(samples)};
}

Track AmrTrack(std::string_view format) {
  // Two samples of one byte, short enough that a header in front of them is plain to see.
  return SoundTrack(SoundEntry(format, 0, 2, 8000, Box("damr", Zeros(9))),
                    {{Hex("aa")}, {Hex("bb")}});
}

TEST(PushStreams, AreDescribedAsTheyWereEncoded) {
  PushClient client;
  client.Feed(LoadFile(
      MakeMedia("described.mp4",
                TestVideo("160x96", "25", 2) + TestAudio(44100) +
                    "-vf setsar=4/3 -c:v libx264 -bf 0 -c:a aac -ac 2 -movflags faststart")));
  EXPECT_EQ(+client.GetFileInfo().stream_count, 2u);
  EXPECT_EQ(+client.GetFileInfo().duration, 2 * MP4DMUX_TICKS_PER_SECOND);

  const mp4dmux_stream_format_tt video = client.GetFormat(0);
  EXPECT_EQ(+video.stream_type, MP4DMUX_TYPE_AVC);
  // Two seconds at 25 frames per second; a frame lasts 40 ms, or 400,000 units of 100 ns.
  EXPECT_EQ(+video.sample_count, 50u);
  EXPECT_EQ(+video.format->video.frame_duration_100ns, 400'000);
  EXPECT_EQ(+video.format->video.width, 160u);
  EXPECT_EQ(+video.display_height, 96u);
  // The shape of a pixel as set by the filter, not 160:96, the shape of the picture.
  EXPECT_EQ(+video.format->video.aspect_horizontal, 4u);
  EXPECT_EQ(+video.format->video.aspect_vertical, 3u);
  EXPECT_EQ(+video.format->video.nal_length_size, 4);
  // For this type the configuration is itself the first delivery, byte for byte.
  EXPECT_EQ(Copy({video.decoder_config, video.decoder_config_size}),
            client.sinks[0].samples.at(0).data);

  const mp4dmux_stream_format_tt audio = client.GetFormat(1);
  EXPECT_EQ(+audio.stream_id, 2u);
  EXPECT_EQ(+audio.stream_type, MP4DMUX_TYPE_AAC);
  EXPECT_EQ(+audio.format->audio.sample_rate, 44100u);
  EXPECT_EQ(+audio.format->audio.channel_count, 2);
  // Read as bits, 00010 0100 0010: object type 2 (LC), rate index 4 (44100 Hz) and two channels.
  // Bytes that the encoder may add behind these are not compared.
  EXPECT_EQ(Copy({audio.decoder_config, 2}), Hex("12 10"));
}

TEST(PushStreams, TheTypeFollowsTheFormatAndTheObjectType) {
  // The sample entry is the same for these tracks, so the object type in the descriptor has to
  // decide the type.
  const auto video = [](uint8_t object_type) {
    return VideoTrack(VisualEntry("mp4v", 160, 96, EsDescriptorBox(object_type, {})));
  };
  const auto audio = [](uint8_t object_type) {
    return SoundTrack(SoundEntry("mp4a", 0, 2, 48000, EsDescriptorBox(object_type, {})),
                      CountedSamples(1));
  };
  // Here there is no descriptor, and the four characters of the sample entry decide alone.
  const auto format = [](std::string_view name) { return VideoTrack(VisualEntry(name, 160, 96)); };
  const std::pair<Track, uint32_t> kCases[] = {
      {video(0x20), MP4DMUX_TYPE_MPEG4_VIDEO},
      {video(0x61), MP4DMUX_TYPE_MPEG2_VIDEO},
      {video(0x6A), MP4DMUX_TYPE_MPEG1_VIDEO},
      {audio(0x6B), MP4DMUX_TYPE_MPEG_AUDIO},
      {audio(0xA5), MP4DMUX_TYPE_AC3},
      {audio(0xA9), MP4DMUX_TYPE_DTS},
      {format("dvcp"), MP4DMUX_TYPE_DV},
      {format("dv5n"), MP4DMUX_TYPE_DV},
      {format("jpeg"), MP4DMUX_TYPE_JPEG2000},
      {format("h263"), MP4DMUX_TYPE_H263},
      {format("xd5a"), MP4DMUX_TYPE_MPEG2_VIDEO},
      {format("hdv1"), MP4DMUX_TYPE_MPEG2_VIDEO},
      {format("AVdn"), MP4DMUX_TYPE_VC3},
  };
  for (const auto& [track, type] : kCases) {
    SCOPED_TRACE(type);
    // The option for ADTS headers is set on purpose: samples of these types must still come out
    // unchanged, with nothing in front.
    PushClient client({.adts_headers = 1});
    client.Feed(MovieFile({track}));
    EXPECT_EQ(+client.GetFormat(0).stream_type, type);
    EXPECT_EQ(client.sinks.at(0).GetData(), DataOf(track.samples));
  }
}

bool IsVideoType(uint32_t type) {
  // Both ends belong to the range, and types between them count as video without being listed.
  return type >= MP4DMUX_TYPE_FIRST_VIDEO && type <= MP4DMUX_TYPE_LAST_VIDEO;
}

// What both families say of a stream. The push family reads no sample before it describes the
// stream, leaves the profile and level of video alone and gives the aspect ratio of a pixel.
Numbers DescribedFields(const mp4dmux_stream_format_tt& format) {
  Numbers fields = Values(format.stream_id, format.stream_type, format.sample_count,
                          format.display_width, format.display_height);
  const mp4dmux_specific_format_tt* specific = format.format;
  // A stream without a specific format is compared by its general fields alone.
  if (!specific) return fields;
  Numbers more;
  // The type decides which member of the format may be read; the other one would give unrelated
  // values.
  if (IsVideoType(format.stream_type)) {
    const mp4dmux_video_format_tt& video = specific->video;
    more = Values(video.bit_rate, video.frame_duration_100ns, video.width, video.height,
                  video.nal_length_size);
  } else {
    const mp4dmux_audio_format_tt& audio = specific->audio;
    more = Values(audio.profile, audio.channel_count, audio.sample_rate, audio.bit_rate,
                  audio.bits_per_sample, audio.language[0], audio.language[1], audio.language[2]);
  }
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

Track TimecodeTrack() {
  // A time scale of 25 with a frame duration of 1 and 25 frames to the second, followed by a
  // single sample of 4 bytes.
  return {.handler = "tmcd",
          .entries = {SampleEntry("tmcd", U32s(0, 0, 25, 1), U8(25), U8(0))},
          .samples = CountedSamples(1, 4, 9)};
}

TEST(PushStreams, ThatAreDeliveredAreDescribedAsThePullFamilyDescribesThem) {
  const auto real = [](const std::string& name, const std::string& arguments) {
    return LoadFile(MakeMedia(name, arguments + " -movflags faststart"));
  };
  const auto video = [](std::string_view format, const auto&... rest) {
    return MovieFile({VideoTrack(VisualEntry(format, 160, 96, rest...), CountedSamples(2))});
  };
  // Two samples of 10 bytes and 40 ms: 2000 bits per second.
  const auto sound = [](std::string_view format) {
    return MovieFile({SoundTrack(SoundEntry(format, 0, 2, 48000), CountedSamples(2))});
  };
  // 1000 frames of two 16-bit channels: 1536000 bits per second.
  const auto pcm = [](std::string_view format) {
    return PcmTrack(SoundEntry(format, 0, 2, 48000), {{Zeros(4000), 1000}});
  };
  // Appends the language behind the other numbers, in the order in which the fields of sound are
  // listed above.
  const auto english = [](auto... fields) { return Values(fields..., 'e', 'n', 'g'); };
  const std::string dv = TestVideo("720x576", "25", 0.08) + "-c:v dvvideo -pix_fmt ";
  const std::string sine = TestAudio(8000) + "-ac 2 -c:a ";
  const struct {
    Bytes file;
    uint32_t type;
    // May be left out of a row. Where it is given, it catches a mistake that both families share,
    // which comparing them with each other cannot.
    Numbers by_hand = {};
  } kCases[] = {
      {real("mp3.mov", TestAudio(44100) + "-c:a libmp3lame"), MP4DMUX_TYPE_MPEG_AUDIO},
      {real("dv5p.mov", dv + "yuv422p"), MP4DMUX_TYPE_DV},
      {real("dvpp.mov", dv + "yuv411p"), MP4DMUX_TYPE_DV},
      {real("ulaw.mov", sine + "pcm_mulaw"), MP4DMUX_TYPE_ULAW},
      {real("twos.mov", sine + "pcm_s16be"), MP4DMUX_TYPE_PCM},
      {real("fl32.mov", sine + "pcm_f32be"), MP4DMUX_TYPE_LPCM},
      {real("in24.mov", sine + "pcm_s24le"), MP4DMUX_TYPE_LPCM},
      {real("ima.mov", sine + "adpcm_ima_wav"), MP4DMUX_TYPE_IMA_ADPCM},
      {real("msadpcm.mov", sine + "adpcm_ms"), MP4DMUX_TYPE_MS_ADPCM},
      {video("mp2v", EsDescriptorBox(0x61, {})), MP4DMUX_TYPE_MPEG2_VIDEO},
      {video("hdv2"), MP4DMUX_TYPE_MPEG2_VIDEO,
       Values(1, 3, 2, 160, 96, 2000, 400'000, 160, 96, 0)},
      {video("xd54"), MP4DMUX_TYPE_MPEG2_VIDEO},
      {video("AVd1"), MP4DMUX_TYPE_DV},
      {video("dvh3"), MP4DMUX_TYPE_DV},
      {video("ai12"), MP4DMUX_TYPE_AVC},
      {video("AVdn"), MP4DMUX_TYPE_VC3},
      {sound("dtsc"), MP4DMUX_TYPE_DTS},
      {sound(".mp3"), MP4DMUX_TYPE_MPEG_AUDIO, english(1, 131, 2, 0, 0, 3, 2, 48000, 2000, 16)},
      {MovieFile({pcm("sowt")}), MP4DMUX_TYPE_PCM,
       english(1, 230, 1000, 0, 0, 0, 2, 48000, 1'536'000, 16)},
      {MovieFile({pcm("lpcm")}), MP4DMUX_TYPE_LPCM},
      {MovieFile({pcm("raw ")}), MP4DMUX_TYPE_LPCM},
      {MovieFile({pcm("alaw")}), MP4DMUX_TYPE_ALAW},
      // The push family does not deliver timecode, and lists only the sound.
      {MovieFile({TimecodeTrack(), pcm("twos")}), MP4DMUX_TYPE_PCM},
  };
  for (const auto& item : kCases) {
    const auto& [file, type, by_hand] = item;
    // Traces the number of the row, because several rows have the same type.
    SCOPED_TRACE(&item - kCases);
    PushClient client;
    client.Feed(file);
    // Checked before the format is read, and it also proves that the timecode track in the last
    // row was not listed.
    ASSERT_EQ(+client.GetFileInfo().stream_count, 1u);
    const mp4dmux_stream_format_tt pushed = client.GetFormat(0);
    EXPECT_EQ(+pushed.stream_type, type);

    // The pull family opens files by name, so the bytes that were pushed are saved first.
    const PullClient pulled(SaveMovie(file));
    // The pull family lists a timecode stream too, in front of the sound.
    const auto last = static_cast<int32_t>(pulled.GetFileInfo().stream_count) - 1;
    EXPECT_EQ(DescribedFields(pushed), DescribedFields(pulled.GetFormat(last)));
    if (!by_hand.empty()) {
      EXPECT_EQ(DescribedFields(pushed), by_hand);
    }
  }
}

TEST(PushStreams, ATimecodeTrackIsPassedOver) {
  PushClient client;
  client.Feed(MovieFile({TimecodeTrack(), AacTrack(CountedSamples(2))}));
  ASSERT_EQ(client.sinks.size(), 1u);
  // Streams are counted from 0 without the timecode track, but the identifier stays that of the
  // track in the file.
  EXPECT_EQ(+client.GetFormat(0).stream_id, 2u);
  // The timecode sample lies in the media data too and must be stepped over without shifting the
  // sound.
  EXPECT_EQ(client.sinks[0].GetData(), DataOf(CountedSamples(2)));
}

TEST(PushStreams, TheDurationKeepsAllOfItsBits) {
  // At this time scale ten seconds take more than 32 bits.
  PushClient client;
  client.Feed(LoadFile(MakeMedia(
      "fine_time.mp4", TestVideo("32x32", "2", 10) +
                           "-c:v mpeg4 -video_track_timescale 1000000000 -movflags faststart")));
  // Ten seconds are 10,000,000,000 units here. Cut to 32 bits they would be 1,410,065,408, or
  // about 1.4 seconds.
  EXPECT_EQ(+client.GetFileInfo().duration, 10 * MP4DMUX_TICKS_PER_SECOND);
}

TEST(PushStreams, TheFrameDurationOfFragmentsIsTheirDefault) {
  PushClient client;
  // The tracks have no samples to measure, so the duration comes from the fragment defaults: 20 ms
  // for the first, and 0 for the second, which must stay 0 and not cause a division by it.
  client.Feed(MovieFile({AvcTrack(), AvcTrack()}, {.movie_boxes = Mvex(Trex(1, 20), Trex(2, 0))}));
  EXPECT_EQ(+client.GetFormat(0).format->video.frame_duration_100ns, 200'000);
  EXPECT_EQ(+client.GetFormat(1).format->video.frame_duration_100ns, 0);
}

TEST(PushStreams, AConfigurationWithoutMemoryIsReportedAndLeftOut) {
  const Bytes movie = MovieFile({AacTrack(), AacTrack()});
  PushClient client;
  // The count so far is the number of the next allocation, so the first one made for this movie
  // fails. It turns out to be the configuration of the first track.
  client.failing_allocation = client.allocation_count;
  // Lack of memory for a configuration does not stop the input: the whole movie box is taken and
  // both streams exist.
  EXPECT_EQ(client.Write(movie), movie.size());
  EXPECT_THAT(client.messages, ElementsAre("Unable to allocate 2 bytes for decoder config info"));
  // Pointer and size are cleared together, so a reader that goes by either one finds no
  // configuration.
  EXPECT_EQ(+client.GetFormat(0).decoder_config, nullptr);
  EXPECT_EQ(+client.GetFormat(0).decoder_config_size, 0);
  EXPECT_EQ(+client.GetFormat(1).decoder_config_size, 2);
}

TEST(PushDelivery, NalUnitLengthsBecomeStartCodes) {
  // The configuration has start codes of four bytes whatever the size of the lengths in the
  // samples.
  const Bytes config = Join(U32(1), AvcSps(), U32(1), AvcPps());
  for (const uint8_t size : {1, 2, 3, 4}) {
    const Bytes sample = Join(BigEndian(2, size), Hex("65aa"), BigEndian(1, size), Hex("06"));
    // Lengths of 3 bytes become start codes of 3 bytes, and the other sizes get 4.
    const Bytes code = size == 3 ? U24(1) : U32(1);
    // With lengths of one byte a sample grows from 5 bytes to 11, so the output cannot be as large
    // as the input in general.
    const Bytes converted = Join(code, Hex("65aa"), code, Hex("06"));
    // The sample in the middle is empty and leads to no delivery, not to an empty one.
    EXPECT_THAT(Deliveries(AvcTrack({{sample}, {}, {sample}}, size), {.start_code_form = 1}),
                ElementsAre(config, converted, converted))
        << +size;
  }
}

TEST(PushDelivery, HevcComesOutAsAStreamThatDecodes) {
  const std::string path = MakeMedia(
      "hevc.mp4", TestVideo() + "-c:v libx265 -x265-params log-level=none -movflags faststart");
  PushClient client;
  client.Feed(LoadFile(path));
  // The byte stream has no container around it, so it decodes to the same pictures only if
  // parameter sets and start codes are in place.
  EXPECT_EQ(DecodedChecksum(SaveFile("out.hevc", client.sinks.at(0).GetJoinedData()), "v:0"),
            DecodedChecksum(path, "v:0"));
}

TEST(PushDelivery, AnAdtsHeaderPrecedesEachFrame) {
  // With the 7 bytes of the header a frame has 378 bytes. That number is spread over three bytes
  // of the header: none of its bits in 80, 47 in 2f, and the last three bits, 010, at the top of
  // 5f.
  const Bytes frame(371, 0xAA);
  // The header describes the core of the stream. With SBR the rate is the 24000 Hz of the LC part
  // and not the doubled one, and with parametric stereo the channel count is 1, which turns 80
  // into 40.
  const std::pair<Bytes, Bytes> kCases[] = {
      {Hex("12 10"), Hex("ff f1 50 80 2f 5f fc")},        // LC, 44100 Hz.
      {Hex("2b 11 88 00"), Hex("ff f1 58 80 2f 5f fc")},  // SBR on LC at 24000 Hz.
      {Hex("eb 09 88 00"), Hex("ff f1 58 40 2f 5f fc")},  // Parametric stereo on the same.
  };
  for (const auto& [config, header] : kCases) {
    // The header is a delivery of its own, so the frame behind it stays as it was stored.
    EXPECT_THAT(Deliveries(AacTrack({{frame}, {frame}}, config), {.adts_headers = 1}),
                ElementsAre(header, frame, header, frame));
  }
}

TEST(PushDelivery, TheAmrHeaderComesOnceIfItIsAskedFor) {
  // By default the frames come bare, as they lie in the file.
  EXPECT_THAT(Deliveries(AmrTrack("samr"), {}), ElementsAre(Hex("aa"), Hex("bb")));
  EXPECT_THAT(Deliveries(AmrTrack("samr"), {.amr_header = 1}),
              ElementsAre(Text("#!AMR\n"), Hex("aa"), Hex("bb")));
  // The text of the header follows the format of the track: the wideband format has one of its
  // own.
  EXPECT_THAT(Deliveries(AmrTrack("sawb"), {.amr_header = 1}),
              ElementsAre(Text("#!AMR-WB\n"), Hex("aa"), Hex("bb")));
}

TEST(PushDelivery, UncompressedAudioComesInChunks) {
  for (const std::string format : {"s16le", "s24be", "f32le", "alaw"}) {
    const std::string source = TestAudio(8000) + "-ac 2 -c:a pcm_" + format;
    PushClient client;
    client.Feed(LoadFile(MakeMedia("pcm.mov", source + " -movflags faststart")));
    // The reference is the same encoding written without a container, so a sample lost or repeated
    // between two chunks would show.
    EXPECT_EQ(client.sinks.at(0).GetJoinedData(),
              LoadFile(MakeMedia("pcm.raw", source + " -f " + format)))
        << format;
    // Frame by frame there would be 8000 deliveries for each second of sound.
    EXPECT_LT(client.sinks[0].samples.size(), 100u) << format;
  }
}

TEST(PushDelivery, TimesAreDecodingTimesWhoseFractionsAddUp) {
  Track track = OpaqueVideoTrack(CountedSamples(3));
  track.time_scale = 30000;
  for (TrackSample& sample : track.samples) sample.duration = 1001;
  // Five frames of delay, which must not show in the times below: without fragments, starts follow
  // the order of decoding. The test of fragments, in contrast, expects composition offsets in the
  // starts.
  track.samples[1].composition_offset = 5005;
  PushClient client;
  client.Feed(MovieFile({track}));

  std::vector<std::pair<int64_t, int64_t>> times;
  for (const Sample& sample : client.sinks.at(0).samples) {
    times.emplace_back(sample.start_ticks, sample.end_ticks);
    EXPECT_EQ(+sample.time.size, 10u);
    EXPECT_EQ(+sample.time.time_valid, 0);
  }
  // In units of 100 ns: from 0 for 333666, from 333666 for 333667, and from 667333 for 333667.
  EXPECT_THAT(times, ElementsAre(std::pair(0, 900'898), std::pair(900'898, 1'801'799),
                                 std::pair(1'801'799, 2'702'700)));
}

TEST(PushDelivery, AStreamWithoutSpaceLosesSamplesButNotItsHeader) {
  const Bytes file =
      MovieFile({AmrTrack("samr"), AvcTrack({{Hex("00000001 65")}, {Hex("00000001 41")}})});
  PushClient client({.start_code_form = 1, .amr_header = 1});
  // Stops behind the movie box, so the space can be taken away before the first sample.
  size_t taken = client.Write(file);
  for (Sink& sink : client.sinks) sink.space = 0;
  // The header of the media data, one AMR frame of 1 byte and one video sample of 5 bytes: the
  // first sample of each track, since the two alternate in the file. They are taken and dropped.
  taken += client.Write(ByteView(file).subspan(taken, 8 + 1 + 5));
  for (Sink& sink : client.sinks) sink.space = 1;
  client.Write(ByteView(file).subspan(taken));

  // The headers were due with the samples that were lost. They are kept back and sent ahead of the
  // next sample that finds space.
  EXPECT_THAT(client.sinks.at(0).GetData(), ElementsAre(Text("#!AMR\n"), Hex("bb")));
  EXPECT_THAT(client.sinks.at(1).GetData(),
              ElementsAre(Join(U32(1), AvcSps(), U32(1), AvcPps()), Hex("00000001 41")));
  // Samples dropped for lack of space are not reported, unlike a write that falls short.
  EXPECT_THAT(client.messages, IsEmpty());
}

TEST(PushDelivery, AShortWriteIsReportedAndTheStreamGoesOn) {
  const Bytes file = MovieFile({AacTrack(CountedSamples(2, 10))});
  PushClient client;
  const size_t taken = client.Write(file);
  // Set after the movie box was taken, so it is the first sample whose write comes up short.
  client.sinks.at(0).short_write = 0;
  // The lost sample still counts as taken, so the caller does not offer it again.
  EXPECT_EQ(client.Write(ByteView(file).subspan(taken)), file.size() - taken);
  EXPECT_THAT(client.messages, ElementsAre("Unable to copy 10 bytes to stream bufstream"));
  // Ten bytes of value 2, which is the second sample: nothing of the first is left in front of it.
  EXPECT_EQ(client.sinks[0].GetJoinedData(), Bytes(10, 2));
}

}  // namespace
