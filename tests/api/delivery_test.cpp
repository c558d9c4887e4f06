// The steps of a parser, the records behind each sample, and the conversions.

#include <gmock/gmock.h>

#include "support/pull_testing.h"

namespace {

using Mode = Sink::Mode;
constexpr Mode kModes[] = {Mode::kDirect, Mode::kCollecting};

// The samples of one track, which must be the same in both modes, by steps and by requests.
std::vector<Bytes> Deliver(const Track& track, mp4dmux_parser_settings settings) {
  // One client runs all four deliveries, so its sinks end up side by side and can be compared with
  // the first.
  PullClient client(SaveTracks({track}));
  for (const Mode mode : kModes) client.DeliverAll(settings, mode);
  settings.pull_mode = 1;
  for (const Mode mode : kModes) {
    client.NewParser(settings);
    Sink& sink = client.AddStream(0, mode);
    while (sink.Request().value()) continue;
  }
  for (const Sink& sink : client.sinks) {
    // EXPECT_TRUE around the comparison keeps a failure from printing both contents in full.
    EXPECT_TRUE(sink.GetData() == client.sinks[0].GetData());
    for (const Sample& sample : sink.samples) {
      EXPECT_EQ(Values(sample.info.size, sample.time.size, sample.info.flags & 5),
                Values(sample.data.size(), sample.data.size(), 5));
    }
  }
  return client.sinks[0].GetData();
}

TEST(ParseSteps, DeliverOneSampleEachAndPassOverTheRest) {
  const Bytes file =
      MovieFile({OpaqueVideoTrack(CountedSamples(2, 100)), AacTrack(CountedSamples(2))});
  // The media data takes the last 2 * 100 + 2 * 10 = 220 bytes, and what lies before it is the
  // header.
  const size_t header = file.size() - 220;
  PullClient client(SaveMovie(file));
  client.NewParser();
  EXPECT_EQ(Steps(client), Values(file.size(), 0));

  client.NewParser();
  const Sink& sink = client.AddStream(0);
  // The samples alternate between the tracks. Step one passes the header and 100 bytes of video,
  // step two 10 bytes of sound and the next 100 of video, and step three the last 10 bytes of
  // sound. Each position checked below is where the step began, not where the sample's own bytes
  // begin.
  EXPECT_EQ(Steps(client), Values(header + 100, 110, 10, 0));
  EXPECT_EQ(client.Step(), 0U);
  EXPECT_EQ(Each(sink, [](const Sample& sample) { return sample.info.position; }),
            Values(0, header + 100));
}

TEST(ParseSteps, CutALargeSampleIntoWindowsButNeverANalUnit) {
  // Two NAL units of 10000 and 40000 bytes, lengths included, make a sample of 50000 bytes. The
  // second is longer than a window of 16384.
  const Bytes sample = Join(U32(9996), Bytes(9996, 1), U32(39996), Bytes(39996, 2));
  PullClient client(SaveTracks({AvcTrack({{sample}})}));
  for (const uint8_t converts : {0, 1}) {
    mp4dmux_parser_settings settings = {.start_code_form = converts};
    client.parser = mp4DemuxNewParser(client.instance, &settings);
    EXPECT_EQ(+settings.buffer_size, 50000U + 16384);
    const Sink& sink = client.AddStream(0);
    // Starting at the sample keeps the file header out of the first step, so the steps add up to
    // 50000.
    client.Seek({});
    // Converted, each step covers a whole unit, even the one that exceeds a window. Unconverted,
    // the sample is cut at window size, which leaves 50000 - 3 * 16384 = 848 bytes for the last
    // step.
    EXPECT_EQ(Steps(client),
              converts ? Values(10000, 40000, 0) : Values(16384, 16384, 16384, 848, 0));
    ASSERT_EQ(sink.samples.size(), 1U);
    EXPECT_EQ(sink.samples[0].write_count, converts ? 3U : 4U);
  }
}

TEST(ReadBuffer, HoldsTheLargestSampleOrTheRequestAndOneWindow) {
  struct Case {
    size_t sample_size;
    uint32_t requested, chosen;
  };
  // The chosen size is the larger of sample and request plus 16384, so 100 and 10 give 16484, and
  // 100 and 1000 give 17384. With neither, 0x200000 stands in for them.
  const Case cases[] = {{0, 0, 0x204000}, {0, 1000, 17384}, {100, 10, 16484}, {100, 1000, 17384}};
  for (const auto& [sample_size, requested, chosen] : cases) {
    PullClient client(SaveTracks({OpaqueVideoTrack(CountedSamples(2, sample_size))}));
    mp4dmux_parser_settings settings = {.buffer_size = requested};
    EXPECT_NE(mp4DemuxNewParser(client.instance, &settings), 0);
    EXPECT_EQ(+settings.buffer_size, chosen) << sample_size << " " << requested;
  }
}

TEST(ParseSteps, GoOnBehindEmptySamples) {
  // Empty samples stand first, in a pair in the middle, and last. Code that took a step without
  // bytes for the end of the file would lose the samples behind them.
  const std::vector<TrackSample> samples = {{}, {{1}}, {}, {}, {{2}}, {}};
  EXPECT_EQ(Deliver(OpaqueVideoTrack(samples), {}), DataOf(samples));
}

TEST(SampleRecords, RoundOneTimeAndTruncateTheOther) {
  // At ten million ticks per second the second sample starts at 333667, which is 900900.9 ticks of
  // 27 MHz: the time record rounds this to 900901 and the info record truncates it to 900900. The
  // end, 1,000,000, converts exactly to 2,700,000.
  Track track = OpaqueVideoTrack({{{1}, 333667}, {{2}, 666333, 0, false}});
  track.time_scale = 10'000'000;
  PullClient client(SaveTracks({track}));
  for (const Mode mode : kModes) {
    client.DeliverAll({}, mode);
    const Sample& sample = client.sinks.back().samples.at(1);
    EXPECT_EQ(Values(sample.time.start_ticks, sample.time.end_ticks, sample.time.time_valid,
                     sample.info.start_ticks, sample.info.flags, sample.info.position_copy),
              Values(900901, 2700000, 1, 900900, 5, sample.info.position));
    EXPECT_EQ(+client.sinks.back().samples[0].info.flags, 0xDU);
    // The info record points at the sample's bytes only in the collecting mode.
    EXPECT_EQ(sample.info.data == nullptr, mode == Mode::kDirect);
  }
}

TEST(SampleRecords, MarkANegativeStartAsUnknown) {
  // The composition offset of -40 puts the start of the fragment's first sample below zero. The
  // time must then be flagged as not valid, and the info record must hold -1 instead of a
  // converted negative time.
  PullClient client(SaveMovie(Join(MovieFile({OpaqueVideoTrack()}, {.movie_boxes = Mvex(Trex(1))}),
                                   MovieFragment({{{{1}, 40, -40}}}))));
  client.DeliverAll();
  const Sample& sample = client.sinks[0].samples.at(0);
  EXPECT_EQ(Values(sample.time.time_valid, sample.info.start_ticks), Values(0, -1));
}

const Bytes kParameterSets = Join(U32(1), AvcSps(), U32(1), AvcPps());

TEST(StartCodes, ReplaceLengthsOfEverySize) {
  for (const uint8_t length_size : {1, 2, 3, 4}) {
    SCOPED_TRACE(int{length_size});
    const auto length = [&](size_t value) { return BigEndian(value, length_size); };
    Bytes stored, converted;  // They cross several windows.
    // The units run from 50 to 249 bytes, so even the longest can be stated by a length of one
    // byte.
    for (int i = 0; i < 200; ++i) {
      stored = Join(stored, length(50 + i), Bytes(50 + i, 7));
      converted = Join(converted, U32(1), Bytes(50 + i, 7));
    }
    // One byte too few for a length field, and empty for a length size of 1. Such a rest at the
    // end of a sample is passed on unchanged.
    const Bytes stub(length_size - 1, 9);
    // Beyond the plain stub, the cases show that a length with nothing behind it stays as stored,
    // that a unit cut short by the end of the sample still gets its start code, and that a length
    // of 0 becomes a start code with no bytes.
    const std::pair<Bytes, Bytes> cases[] = {
        {Join(length(1), U8(7), stub), Join(U32(1), U8(7), stub)},
        {Join(length(1), U8(7), length(5)), Join(U32(1), U8(7), length(5))},
        {Join(length(1), U8(7), length(200), U8(8)), Join(U32(1), U8(7), U32(1), U8(8))},
        {Join(length(0), length(1), U8(7)), Join(U32(1), U32(1), U8(7))},
        {stub, stub},
        {{}, {}},
        {stored, converted},
    };
    Track track = AvcTrack({}, length_size);
    std::vector<Bytes> expected;
    for (const bool is_key : {true, false}) {
      for (const auto& [sample, result] : cases) {
        track.samples.push_back({.data = sample, .is_key = is_key});
        // Parameter sets go before key samples only, and an empty key sample stays empty.
        expected.push_back(is_key && !sample.empty() ? Join(kParameterSets, result) : result);
      }
    }
    EXPECT_TRUE(Deliver(track, {.start_code_form = 1}) == expected);
  }
}

TEST(StartCodes, ComeWithTheParameterSetsOfANewDescription) {
  // A four-byte length of 1 has the same bytes as a start code, so this unit serves as both input
  // and expected output.
  const Bytes unit = Join(U32(1), U8(7));
  const Bytes other_pps = Hex("68 ce 3c 80");
  // Only the first sample is a key frame. The second gets parameter sets because it changes to
  // description 2, and the third, which stays there, gets none.
  Track track = AvcTrack({{unit}, {unit, 40, 0, false, 2}, {unit, 40, 0, false, 2}});
  track.entries.push_back(AvcEntry(4, AvcSps(), other_pps));
  EXPECT_EQ(Deliver(track, {.start_code_form = 1}),
            (std::vector<Bytes>{Join(kParameterSets, unit),
                                Join(U32(1), AvcSps(), U32(1), other_pps, unit), unit}));
}

TEST(Prefixes, ThatHaveNoBytesStillLeaveOnePairOfRecords) {
  // At 20000 bytes a sample is longer than one window, so an empty prefix is tried together with a
  // sample that comes in pieces.
  const std::vector<TrackSample> samples = CountedSamples(2, 20000);
  const Track video = {.entries = {VisualEntry("mp4v", 8, 8, EsDescriptorBox(0x20, {}))},
                       .samples = samples};
  EXPECT_TRUE(Deliver(video, {.start_code_form = 1}) == DataOf(samples));
  // ADTS has no index for 12345 Hz, so no header can be built for this track.
  const Track odd_rate = SoundTrack(SoundEntry("mp4a", 0, 2, 12345), samples);
  EXPECT_TRUE(Deliver(odd_rate, {.adts_headers = 1}) == DataOf(samples));
}

// The stand-alone stream that the push family makes of one track.
Bytes Push(const Track& track, const mp4dmux_push_settings& settings) {
  PushClient client(settings);
  client.Feed(MovieFile({track}));
  return client.sinks.at(0).GetJoinedData();
}

// A program config element of a channel pair, a single channel and LFE, with a matrix mixdown, a
// data element, a coupling element and a comment, which a configuration aligns otherwise than a
// raw data block.
Bytes ConfigWithAllOfAnElement() {
  // U takes the width first and then the value. This row is the start of the configuration: object
  // type 2, frequency index 6, and channel configuration 0, which announces the program config
  // element.
  Bits bits = Bits().U(5, 2).U(4, 6).U(4, 0).U(3, 0);
  bits.U(4, 0).U(2, 1).U(4, 6).U(4, 1).U(4, 0).U(4, 1).U(2, 1).U(3, 1).U(4, 1);
  bits.U(1, 0).U(1, 0).U(1, 1).U(3, 5);
  // In 0x10 the top bit marks a channel pair, and the four bits below are its tag. The five zero
  // bits that follow make a single channel with tag 0.
  bits.U(5, 0x10).U(5, 0).U(4, 0).U(4, 0).U(5, 0);
  return Join(bits.Done(), U8(2), Text("hi"));
}

// Each of two frames of one size gets the same prefix, in both families, after a seek, and in the
// stream format.
TEST(Prefixes, OfAacDescribeTheCoreAndLayOutItsChannels) {
  // The frame length in an ADTS header counts the header too: 371 + 7 = 378, or 0x17A, which is
  // spread over the bytes 2f 5f. Frames of equal size make one expected prefix fit both.
  const Bytes first(371, 1);
  const Bytes second(371, 2);
  const Bytes lavc = Text("Lavc59.37.100");
  // Types 5 and 29 wrap a core whose own frequency index, 6, must reach the header instead of the
  // extension's 3. A frequency spelled out in 24 bits is mapped back to its index, so 44100
  // becomes 4. With a program config element the channel field is 0 and the element follows the
  // header, so the length grows as well: 371 + 27 = 398 in the first such case.
  const std::pair<Bytes, Bytes> cases[] = {
      {Hex("11 90"), Hex("ff f1 4c 80 2f 5f fc")},
      {Hex("0a 08"), Hex("ff f1 10 40 2f 5f fc")},
      {Bits().U(5, 5).U(4, 6).U(4, 2).U(4, 3).U(5, 2).U(3, 0).Done(), Hex("ff f1 58 80 2f 5f fc")},
      {Bits().U(5, 29).U(4, 6).U(4, 1).U(4, 3).U(5, 2).U(3, 0).Done(), Hex("ff f1 58 40 2f 5f fc")},
      {Bits().U(5, 2).U(4, 15).U(24, 44100).U(4, 6).U(3, 0).Done(), Hex("ff f1 51 80 2f 5f fc")},
      {Bits().U(5, 2).U(4, 15).U(24, 7350).U(4, 1).U(3, 0).Done(), Hex("ff f1 70 40 2f 5f fc")},
      // Four channels from ffmpeg, whose sync extension behind the element says there is no SBR.
      {Join(Hex("12 00 05 04 04 00 21 10 0d"), lavc, Hex("56 e5 00")),
       Join(Hex("ff f1 50 00 31 df fc  a0 a0 80 80 04 22 0d"), lavc)},
      {ConfigWithAllOfAnElement(), Hex("ff f1 58 00 30 bf fc  a0 b0 80 a4 4d 80 00 00 02 68 69")},
      // dependsOnCoreCoder, with its coreCoderDelay whole, and cut after 1 and after 9 of its bits.
      {Hex("12 12 00 00"), Hex("ff f1 50 80 2f 5f fc")},
      {Hex("12 12 00"), Hex("ff f1 50 80 2f 5f fc")},
      {Hex("12 12"), Hex("ff f1 50 80 2f 5f fc")},
  };
  for (const auto& [config, prefix] : cases) {
    SCOPED_TRACE(testing::PrintToString(config));
    const Track track = AacTrack({{first}, {second}}, config);
    EXPECT_EQ(Deliver(track, {.adts_headers = 1}),
              (std::vector<Bytes>{Join(prefix, first), Join(prefix, second)}));
    EXPECT_EQ(Push(track, {.adts_headers = 1}), Join(prefix, first, prefix, second));

    PullClient client(SaveTracks({track}));
    EXPECT_EQ(GetDecoderSpecificInfo(client.GetFormat(0)), prefix);
    client.NewParser({.adts_headers = 1});
    const Sink& sink = client.AddStream(0);
    // Starting at the second sample shows that the prefix belongs to each frame and not just to
    // the first one of the stream.
    client.Seek({.sample = 1});
    client.Drain();
    EXPECT_EQ(sink.GetJoinedData(), Join(prefix, second));
  }
  // Without a configuration the header rests on the sound entry alone: 32000 Hz becomes index 5,
  // with one channel.
  EXPECT_EQ(Deliver(SoundTrack(SoundEntry("mp4a", 0, 1, 32000), {{first}}), {.adts_headers = 1}),
            std::vector<Bytes>{Join(Hex("ff f1 54 40 2f 5f fc"), first)});
}

TEST(Prefixes, OfAacAreLeftOutWhereAdtsCannotStateTheFrames) {
  const auto fields = [](uint8_t type, uint8_t frequency_index, uint8_t channels) {
    return Bits().U(5, type).U(4, frequency_index).U(4, channels).U(3, 0);
  };
  // An ADTS header has two bits for the object type, three for the channels, and an index for the
  // frequency. Types 23, 39 and 6, eleven channels and 37800 Hz therefore do not fit. The last two
  // configurations end before they have stated everything that a header needs.
  const std::pair<const char*, Bytes> cases[] = {
      {"ER AAC LD", fields(23, 3, 1).U(2, 0).Done()},
      {"ER AAC ELD", Bits().U(5, 31).U(6, 7).U(4, 3).U(4, 1).U(8, 0).Done()},
      {"SBR on ER AAC LD", Bits().U(5, 5).U(4, 3).U(4, 1).U(4, 3).U(5, 23).U(5, 0).Done()},
      {"AAC scalable", fields(6, 3, 2).U(3, 0).Done()},
      {"960 samples", Bits().U(5, 2).U(4, 3).U(4, 2).U(1, 1).U(2, 0).Done()},
      {"channelConfiguration 11", fields(2, 3, 11).Done()},
      {"37800 Hz", Bits().U(5, 2).U(4, 15).U(24, 37800).U(4, 2).U(3, 0).Done()},
      {"a reserved frequency index", fields(2, 13, 2).Done()},
      {"a cut program config element", fields(2, 3, 0).U(4, 0).U(2, 1).Done()},
      {"one byte", Hex("12")},
  };
  const std::vector<TrackSample> samples = {{Bytes(371, 1)}, {Bytes(371, 2)}};
  for (const auto& [name, config] : cases) {
    SCOPED_TRACE(name);
    const Track track = AacTrack(samples, config);
    EXPECT_TRUE(Deliver(track, {.adts_headers = 1}) == DataOf(samples));
    EXPECT_TRUE(Push(track, {.adts_headers = 1}) == Join(samples[0].data, samples[1].data));
    const PullClient client(SaveTracks({track}));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    // The configuration itself is still reported in full, and only the ready-made prefix is empty.
    EXPECT_EQ(GetDecoderConfig(format), config);
    EXPECT_EQ(GetDecoderSpecificInfo(format), Bytes());
  }
}

TEST(Prefixes, OfAmrStandBeforeTheFirstFrameWheneverItStarts) {
  Track track = SoundTrack(SoundEntry("sawb", 0, 1, 16000), {{{1}}, {{2}}});
  // The edit shifts the time at which the first sample starts. The file header must come with that
  // sample in both cases, and must not be repeated before the second.
  for (const int32_t edit : {0, 100}) {
    track.edit_media_time = edit;
    EXPECT_EQ(Deliver(track, {.amr_header = 1}), (std::vector<Bytes>{Text("#!AMR-WB\n\1"), U8(2)}));
  }
}

TEST(Pcm, IsConvertedWholeThoughWindowsCutItsFrames) {
  Bytes stored, swapped;
  // A sample value has 3 bytes and a frame 6, and 16384 is a multiple of neither, so a window ends
  // inside a value. The changing first byte makes a swap across the wrong three bytes visible.
  for (uint8_t i = 0; stored.size() < 30000; ++i) {
    stored.insert(stored.end(), {i, 1, 2});
    swapped.insert(swapped.end(), {2, 1, i});
  }
  const Track track = PcmTrack(SoundEntry("in24", 0, 2, 48000), {{stored, 5000}, {stored, 5000}});
  EXPECT_TRUE(Deliver(track, {.convert_pcm = 1}) == std::vector(2, swapped));
  EXPECT_TRUE(Deliver(track, {}) == std::vector(2, stored));
}

TEST(Pcm, IsDescribedInEachRecordUnlessItIsConverted) {
  const struct {
    const char* format;
    uint32_t size, flag;
    Bytes description;
  } cases[] = {
      {"sowt", 20000, MP4DMUX_SAMPLE_PCM_DESCRIPTION, Hex("10 02 00 0000000c")},
      {"fl32", 40000, MP4DMUX_SAMPLE_LPCM_DESCRIPTION, Hex("20 02 0000bb80 0000000b")},
  };
  for (const auto& [format, size, flag, description] : cases) {
    PullClient client(
        SaveTracks({PcmTrack(SoundEntry(format, 0, 2, 48000), {{Zeros(size), 5000}})}));
    EXPECT_EQ(+client.GetFormat(0).sample_count, 5000U);
    client.DeliverAll();
    client.DeliverAll({.convert_pcm = 1});
    const mp4dmux_sample_info_tt& plain = client.sinks[0].samples.at(0).info;
    EXPECT_EQ(Values(plain.flags, plain.pcm_byte_count), Values(flag | 5, size));
    EXPECT_EQ(First(plain.pcm_description, plain.pcm_description_size), description);
    const mp4dmux_sample_info_tt& converted = client.sinks[1].samples.at(0).info;
    // Once converted, the record has neither the description flag nor a byte count or a
    // description.
    EXPECT_EQ(Values(converted.flags, converted.pcm_byte_count, converted.pcm_description_size),
              Values(5, 0, 0));
  }
}

TEST(Streams, CanBeReplacedAndRemovedBetweenThePiecesOfASample) {
  const std::vector<TrackSample> samples = CountedSamples(4, 20000);
  PullClient client(SaveTracks({OpaqueVideoTrack(samples)}));
  client.NewParser();
  const mp4dmux_stream_settings settings = {.stream = 0};
  // Removing a stream that was not added succeeds and changes nothing.
  EXPECT_EQ(mp4DemuxRemoveStream(client.instance, client.parser, &settings), 0);
  const Sink& first = client.AddStream(0);
  // A sample of 20000 bytes needs more than one step, so the first sink is replaced while it has
  // only a piece of sample 0. The second sink must not receive the rest of it, and starts with
  // sample 1.
  client.Step();
  const Sink& second = client.AddStream(0, Mode::kCollecting);
  while (second.samples.empty()) ASSERT_NE(client.Step(), 0U);
  // This begins sample 2, so the removal falls in the middle of it and nothing of it may be
  // recorded.
  client.Step();
  EXPECT_EQ(mp4DemuxRemoveStream(client.instance, client.parser, &settings), 0);
  client.Drain();
  EXPECT_TRUE(first.samples.empty());
  EXPECT_TRUE(second.GetData() == std::vector<Bytes>{samples[1].data});
}

TEST(PullMode, GivesTheByteStreamBackAsItWas) {
  PullClient client(SaveTracks({OpaqueVideoTrack(CountedSamples(2)), AacTrack()}));
  Sink sink;
  sink.stream.owner_context = &client;
  const auto own_send_info = sink.stream.send_info;
  const auto is_given_back = [&] {
    return sink.stream.send_info == own_send_info && sink.stream.owner_context == &client;
  };
  const mp4dmux_stream_settings video = {0, &sink.stream};
  const mp4dmux_stream_settings without_samples = {1, &sink.stream};
  client.NewParser({.pull_mode = 1});

  // The sound track has no samples and is refused. The refusal must leave the byte stream's own
  // callback and context in place.
  EXPECT_EQ(mp4DemuxAddStream(client.instance, 1, &without_samples), 1);
  EXPECT_TRUE(is_given_back());
  ASSERT_EQ(mp4DemuxAddStream(client.instance, 1, &video), 0);
  // Stream 1 was not added, so removing it must not disturb the video: the request after it still
  // gets a sample.
  EXPECT_EQ(mp4DemuxRemoveStream(client.instance, 1, &without_samples), 0);
  EXPECT_EQ(sink.Request(), true);
  EXPECT_EQ(mp4DemuxRemoveStream(client.instance, 1, &video), 0);
  EXPECT_TRUE(is_given_back());

  ASSERT_EQ(mp4DemuxAddStream(client.instance, 1, &video), 0);
  // Adding the stream again starts over at the first sample, so the last bytes are 1 from before
  // and then 1 and 2. A request past the end can be repeated and still reports no sample.
  for (const bool has_sample : {true, true, false, false}) EXPECT_EQ(sink.Request(), has_sample);
  EXPECT_EQ(LastBytes(sink), Values(1, 1, 2));
  // Freeing the parser with a stream attached has to restore the callback and context just as a
  // removal does.
  mp4DemuxFreeParser(client.instance, 1);
  EXPECT_TRUE(is_given_back());
}

}  // namespace
