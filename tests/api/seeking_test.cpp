// Moving parsers: seeks, key-frame queries, sleep, and several parsers on one input.

#include <gmock/gmock.h>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

// In decoding order I0 P2 B1 I4 B3 P5 I6, where B3 leads an open group. Their bytes are 1 to 7, and
// those of the audio samples between them 11 to 17.
std::string SaveOpenGroups() {
  // Display starts come out as 40 ms times the rank. The extra 1 in the offset keeps it from going
  // negative: B1 is decoded third, so 1 - 2 + 1 gives 0.
  Track video = OpaqueVideoTrack(CountedSamples(7));
  const int32_t ranks[] = {0, 2, 1, 4, 3, 5, 6};
  for (int32_t i = 0; i < 7; ++i) {
    video.samples[i].composition_offset = 40 * (ranks[i] - i + 1);
    video.samples[i].is_key = i % 3 == 0;
  }
  return SaveTracks({video, AacTrack(CountedSamples(7, 10, 11))});
}

// Ranks count in display order and decode numbers in decoding order, both from 0, so B1 is sample
// 1 with decode number 2.
Numbers Answer(const mp4dmux_seek_info_tt& info) {
  return Values(info.found_sample, info.found_decode_number, ToMilliseconds(info.found_start_ticks),
                info.key_sample, info.key_decode_number, ToMilliseconds(info.key_start_ticks));
}

class SeekingTest : public testing::Test {
 protected:
  SeekingTest() { client_.NewParser(); }

  // What a sink gets from here to the end.
  Numbers Rest(Sink& sink) const {
    // Samples from before the latest seek are dropped, so the first one left shows where that seek
    // put the parser.
    sink.samples.clear();
    client_.Drain();
    return LastBytes(sink);
  }

  PullClient client_{SaveOpenGroups()};
};

// A time picks the first picture starting at or after it: 0.161 s passes I4 at 160 ms and finds
// P5. A time past the end gives the last picture. B3 goes back to I0, since it is decoded after I4
// but shown before it. With at_sample, delivery starts at the found picture itself (byte 6),
// though the answer still names the key frame.
TEST_F(SeekingTest, FindsVideoByNumberOrTimeAndGoesToItsKeyFrame) {
  Sink& sink = client_.AddStream(0);
  const struct {
    mp4dmux_seek_info_tt request;
    Numbers answer;
    int64_t first_delivered;
  } cases[] = {
      {{.sample = 1}, {1, 2, 40, 0, 0, 0}, 1},
      {{.sample = 3}, {3, 4, 120, 0, 0, 0}, 1},
      {{.sample = 4}, {4, 3, 160, 4, 3, 160}, 4},
      {{.sample = 5, .at_sample = 1}, {5, 5, 200, 4, 3, 160}, 6},
      {{.sample = 5, .time_seconds = -1}, {5, 5, 200, 4, 3, 160}, 4},
      {{.sample = 5, .time_seconds = 0.08}, {2, 1, 80, 0, 0, 0}, 1},
      {{.time_seconds = 0.161}, {5, 5, 200, 4, 3, 160}, 4},
      {{.time_seconds = 1e300}, {6, 6, 240, 6, 6, 240}, 7},
  };
  for (const auto& [request, answer, first_delivered] : cases) {
    EXPECT_EQ(Answer(client_.Seek(request)), answer);
    EXPECT_EQ(Rest(sink).at(0), first_delivered);
  }
}

// Sound rounds the other way from video: a nanosecond before a start still belongs to the previous
// sample.
TEST_F(SeekingTest, FindsTheAudioSampleThatHoldsTheTime) {
  for (int sample = 1; sample < 7; ++sample) {
    const double start = sample * 40 / 1000.0;
    EXPECT_EQ(+client_.Seek({.stream = 1, .time_seconds = start}).found_sample, sample);
    EXPECT_EQ(+client_.Seek({.stream = 1, .time_seconds = start - 1e-9}).key_sample, sample - 1);
  }
  // The last sample ends at 7 * 40 = 280 ms, so no sample holds this time and the seek fails,
  // where video would settle for the last picture. The direct call needs the parser number filled
  // in.
  mp4dmux_seek_info_tt beyond = {.parser = 1, .stream = 1, .time_seconds = 0.28};
  EXPECT_EQ(mp4DemuxSeek(client_.instance, &beyond), 1);
  EXPECT_EQ(client_.messages, Messages{"Unable to find sample"});
}

TEST_F(SeekingTest, TakesOtherStreamsAlongButNotBeforeTheirOwnLastSeek) {
  Sink& audio = client_.AddStream(1);
  client_.Seek({.stream = 0, .sample = 4});  // A stream that has not been added.
  EXPECT_EQ(Rest(audio), Values(14, 15, 16, 17));
  // Sound sample 5 carries byte 16. The video seek to 0 that follows must not pull the sound back
  // before it.
  client_.Seek({.stream = 1, .sample = 5});
  client_.Seek({.stream = 0, .sample = 0});
  EXPECT_EQ(Rest(audio), Values(16, 17));
}

TEST_F(SeekingTest, KeyFrameQueriesSkipTheSampleItselfAndMoveNothing) {
  Sink& sink = client_.AddStream(0);
  // This places the parser at byte 6. The final check finds it still there after both successful
  // and failed queries.
  client_.Seek({.sample = 5, .at_sample = 1});
  EXPECT_EQ(Answer(client_.Seek({.sample = 0, .next_key_frame = 1})), Values(4, 3, 160, 4, 3, 160));
  EXPECT_EQ(Answer(client_.Seek({.sample = 4, .previous_key_frame = 1})), Values(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(+client_.Seek({.next_key_frame = 1, .time_seconds = 0.2}).key_sample, 6U);
  // Nothing follows the last key frame or precedes the first, and the sound track has no next key
  // frame to offer even from its middle. These queries fail without a message, unlike a failed
  // seek.
  for (mp4dmux_seek_info_tt none : {mp4dmux_seek_info_tt{.sample = 6, .next_key_frame = 1},
                                    {.sample = 0, .previous_key_frame = 1},
                                    {.stream = 1, .sample = 3, .next_key_frame = 1}}) {
    none.parser = 1;
    EXPECT_EQ(mp4DemuxSeek(client_.instance, &none), 1);
  }
  EXPECT_EQ(client_.messages, Messages());
  EXPECT_EQ(Rest(sink), Values(6, 7));
}

TEST(Seeking, RanksPicturesThatAreFarOutOfOrder) {
  Track track = OpaqueVideoTrack(CountedSamples(200));
  // Composition times are 40 * i + 80 * (200 - i) = 16000 - 40 * i, so display order is the exact
  // reverse of decoding order and rank 70 is decode number 129.
  for (int32_t i = 0; i < 200; ++i) track.samples[i].composition_offset = 80 * (200 - i);
  PullClient client(SaveTracks({track}));
  client.NewParser();
  for (const int64_t rank : {0, 70, 199}) {
    EXPECT_EQ(+client.Seek({.sample = rank}).found_decode_number, 199 - rank);
  }
}

TEST(Seeking, CountsUncompressedSoundInFrames) {
  // Both sizes hold 1000 mono frames, at two bytes a frame for twos and one for ulaw, so the
  // expected answers are the same.
  for (const auto& [format, size] : {std::pair("twos", 2000), {"ulaw", 1000}}) {
    std::vector<TrackSample> chunks = CountedSamples(3, size);
    for (TrackSample& chunk : chunks) chunk.duration = 1000;
    PullClient client(SaveTracks({PcmTrack(SoundEntry(format, 0, 1, 8000), chunks, 8000)}));
    client.NewParser();
    const Sink& sink = client.AddStream(0);
    // 0.3 s is frame 2400, but the answer is the start of its chunk, frame 2000 at 250 ms. Asking
    // for frame 1500 returns that number with the start time of its chunk, 125 ms.
    EXPECT_EQ(Answer(client.Seek({.time_seconds = 0.3})), Values(2000, 2000, 250, 2000, 2000, 250));
    EXPECT_EQ(Answer(client.Seek({.sample = 1500})), Values(1500, 1500, 125, 1000, 1000, 125));
    // Delivery follows the last seek and begins with the whole second chunk, not at frame 1500
    // inside it.
    client.Drain();
    EXPECT_EQ(LastBytes(sink), Values(2, 3));
  }
}

// Start codes are written into the read buffer, where no second reading may find them.
class ConvertingParserTest : public testing::Test {
 protected:
  static constexpr size_t kCount = 12;

  static Track MakeTrack() {
    Track track = AvcTrack(CountedSamples(kCount, 9000));
    for (TrackSample& sample : track.samples) {
      // Three length-prefixed units make a sample of 3 * 9004 = 27012 bytes, with lengths to
      // convert well beyond its beginning.
      const Bytes unit = Join(U32(9000), sample.data);
      sample.data = Join(unit, unit, unit);
    }
    return track;
  }
  // The expected output has a start code of four bytes in place of each length, and the parameter
  // sets in front of each sample.
  static std::vector<Bytes> Converted() {
    std::vector<Bytes> data;
    for (const TrackSample& sample : CountedSamples(kCount, 9000)) {
      const Bytes unit = Join(U32(1), sample.data);
      data.push_back(Join(U32(1), AvcSps(), U32(1), AvcPps(), unit, unit, unit));
    }
    return data;
  }

  MemorySource source_{MovieFile({MakeTrack()})};
};

TEST_F(ConvertingParserTest, StartsAfreshAfterASeekInsideASample) {
  PullClient client("name", source_.GetSettings());
  client.NewParser({.start_code_form = 1});
  const Sink& sink = client.AddStream(0, Sink::Mode::kCollecting);
  client.Step();
  // Going back to sample 0 means delivering again what the first step read. A leftover piece or a
  // half-converted sample would make the collected data differ.
  client.Seek({});
  client.Step();
  // A key-frame query leaves the position alone, so draining carries on from the second step.
  client.Seek({.next_key_frame = 1});
  client.Drain();
  EXPECT_TRUE(sink.GetData() == Converted());
}

TEST_F(ConvertingParserTest, HoldsNoFileOrBufferAsleepAndWakesWhereItStood) {
  PullClient client("name", source_.GetSettings());
  client.NewParser({.start_code_form = 1});
  const Sink& sink = client.AddStream(0);
  // Sleeping comes before each step, including the first. The doubled calls check that repeating a
  // sleep or a wake succeeds and changes nothing: one block fewer and no open file asleep, one
  // open file awake.
  do {
    const size_t blocks = client.blocks.size();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(mp4DemuxSleepParser(client.instance, 1), 0);
    ASSERT_EQ(Values(source_.GetOpenCount(), client.blocks.size()), Values(0, blocks - 1));
    for (int i = 0; i < 2; ++i) ASSERT_EQ(mp4DemuxWakeParser(client.instance, 1), 0);
    ASSERT_EQ(source_.GetOpenCount(), 1U);
  } while (client.Step() != 0);
  EXPECT_TRUE(sink.GetData() == Converted());
}

TEST_F(ConvertingParserTest, DisturbsNoOtherParser) {
  for (const MemorySource::Form form : MemorySource::kForms) {
    PullClient client("name", source_.GetSettings(form));
    // The middle parser keeps the lengths, so a start code leaking from a neighbour's buffer would
    // show in its data.
    for (const uint8_t converts : {1, 0, 1}) {
      client.NewParser({.start_code_form = converts});
      client.AddStream(0);
    }
    // The seek moves only the parser made last, which then delivers just samples 10 and 11, bytes
    // 11 and 12.
    client.Seek({.sample = kCount - 2});
    // Pushing in turn interleaves reads at different file positions. The parsers finish at
    // different times, so results are not checked here; the data comparisons below show whether 50
    // rounds were enough.
    for (int round = 0; round < 50; ++round) {
      for (const int32_t parser : {1, 2, 3}) mp4DemuxPush(client.instance, parser);
    }
    EXPECT_TRUE(client.sinks[0].GetData() == Converted());
    EXPECT_TRUE(client.sinks[1].GetData() == DataOf(MakeTrack().samples));
    EXPECT_EQ(LastBytes(client.sinks[2]), Values(kCount - 1, kCount));
  }
}

}  // namespace
