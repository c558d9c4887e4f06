// Whichever allocation or I/O call fails, the function that met it says so, nothing wrong is
// delivered, and the application gets everything by trying again or by seeking.

#include <tuple>

#include "failures/trial.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

using Form = MemorySource::Form;
using Delivery = std::tuple<Bytes, int64_t, int64_t, bool>;
using Streams = std::vector<std::vector<Delivery>>;

struct Input {
  Bytes file;
  Form form = Form::kRecord;
  bool is_listed_twice = false;
};

// Some samples are larger than a step of the parser, and so come in pieces.
Bytes LargeSamples() {
  std::vector<TrackSample> pictures;
  // Each picture is two equal units behind 16-bit lengths: 2 x 9002 = 18,004 bytes for the first.
  // The fill byte is the size modulo 256, so 9000 gives 40 and the pictures differ in content.
  // Only the one of size 30 is not a key frame.
  for (const uint16_t size : {9000, 30, 20}) {
    const Bytes unit = Join(U16(size), Bytes(size, static_cast<uint8_t>(size)));
    pictures.push_back({.data = Join(unit, unit), .is_key = size != 30});
  }
  // 2 + 17,998 bytes are 9000 sound samples of two bytes each, followed by a single one.
  const Track pcm = PcmTrack(SoundEntry("twos", 0, 1, 48000),
                             {{Join(Hex("01 02"), Zeros(17'998)), 9000}, {Hex("03 04"), 1}});
  return MovieFile({AvcTrack(pictures, 2), pcm});
}

Streams TakeDeliveries(std::deque<Sink>& sinks) {
  Streams streams;
  for (Sink& sink : sinks) {
    streams.emplace_back();
    // Moves the samples out and leaves the sink empty, so the next call returns only what came
    // after this one. A sink without samples still gets its entry, which keeps stream numbers and
    // indices equal.
    for (Sample& sample : std::exchange(sink.samples, {})) {
      streams.back().emplace_back(std::move(sample.data), sample.start_ticks, sample.end_ticks,
                                  sample.is_key_frame);
    }
  }
  return streams;
}

// Uses all that the pull family offers on one input.
class PullRun {
 public:
  PullRun(Trial& trial, const Input& input) : trial_(trial) {
    mp4dmux_settings settings = trial.source.GetSettings(input.form);
    // The small buffer and the short reads spread the work over more calls, and so over more
    // places where a fault can strike.
    settings.open_buffer_size = 512;
    trial.source.largest_read = 2000;
    trial.Insist("new", [&] {
      instance_ = mp4DemuxNew(Application::GetCallback, &trial.application, &settings);
      return instance_ != nullptr;
    });
    // Being static, the list file is written once, by the first run, and shared by the later ones.
    static const std::string list = SaveFile("twice.vlk", Text("XMP4\na;\nb;\n"));
    Open(input.is_listed_twice ? list.c_str() : "a");
  }

  ~PullRun() {
    trial_.Insist("free", [&] {
      mp4DemuxFree(instance_);
      return true;
    });
  }

  // Returns four passes: from the start, from 0.08 s, from 0.05 s on stream 1, and in pull mode
  // with a second parser. Since Play seeks before it steps, the query in between cannot shift
  // where the third pass begins.
  std::vector<Streams> PlayEverything() {
    std::vector<Streams> passes;
    Begin({.adts_headers = 1, .start_code_form = 1, .convert_pcm = 1}, Sink::Mode::kDirect, 2);
    passes.push_back(Play({}));
    passes.push_back(Play({.time_seconds = 0.08}));
    mp4dmux_seek_info_tt query = {.parser = GetParser(), .sample = 1, .previous_key_frame = 1};
    trial_.Insist("query", [&] { return mp4DemuxSeek(instance_, &query) == 0; });
    passes.push_back(Play({.stream = 1, .time_seconds = 0.05}));

    Begin({.pull_mode = 1}, Sink::Mode::kCollecting, 1);
    passes.push_back(Play({}));
    return passes;
  }

 private:
  uint32_t GetParser() const { return static_cast<uint32_t>(parser_); }

  // The open does without a look at the first samples if it cannot have them.
  void Open(const char* name) {
    const auto open = [&] { return mp4DemuxOpen(instance_, nullptr, name) == 0; };
    const bool had_struck = trial_.HasStruck();
    if (Trial::Call(open)) return;
    // Only the injected fault may make the open fail. It must have struck during this very call,
    // as one that struck earlier would be no excuse, and the application must have been told. The
    // next attempt then has to do without that excuse.
    EXPECT_NE(trial_.HasStruck(), had_struck);
    EXPECT_THAT(trial_.application.messages, testing::Not(testing::IsEmpty()));
    trial_.Attempt("open", open);
  }

  void Begin(const mp4dmux_parser_settings& settings, Sink::Mode mode, int32_t stream_count) {
    // The old parser was given pointers to streams inside the sinks, so it has to go before they
    // are cleared. 0 means that there is no parser yet.
    if (parser_ != 0) mp4DemuxFreeParser(instance_, parser_);
    sinks_.clear();
    is_pull_mode_ = settings.pull_mode != 0;
    trial_.Insist("new parser", [&] {
      // The library takes a pointer to settings that it could change, so each attempt starts from
      // a fresh copy.
      mp4dmux_parser_settings chosen = settings;
      parser_ = mp4DemuxNewParser(instance_, &chosen);
      return parser_ != 0;
    });
    for (int32_t stream = 0; stream < stream_count; ++stream) {
      // The sink is made outside the lambda, so calling that more than once does not add another
      // sink.
      const mp4dmux_stream_settings added = {stream, &sinks_.emplace_back(mode).stream};
      trial_.Insist("add stream",
                    [&] { return mp4DemuxAddStream(instance_, parser_, &added) == 0; });
    }
  }

  // Nothing on failure, false at the end.
  std::optional<bool> Step() {
    // Begin adds just one stream in pull mode, so the first sink is the one to ask.
    if (is_pull_mode_) return sinks_[0].Request();
    const uint32_t consumed = mp4DemuxPush(instance_, parser_);
    return consumed == MP4DMUX_FAILED ? std::nullopt : std::optional(consumed != 0);
  }

  // Seeks first, which gives a play after a failure the same start as the one before. The loop
  // ends both on false, the regular end, and on an empty value, a failure; only the former makes
  // the result true.
  bool TryToPlay(mp4dmux_seek_info_tt start) {
    start.parser = GetParser();
    trial_.Insist("seek", [&] { return mp4DemuxSeek(instance_, &start) == 0; });
    std::optional<bool> has_more = true;
    for (int step = 0; has_more == true; ++step) {
      // One sleep and wake in the middle of playing, after the first step, must neither lose nor
      // repeat a delivery.
      if (step == 1) {
        trial_.Insist("sleep", [&] { return mp4DemuxSleepParser(instance_, parser_) == 0; });
        trial_.Insist("wake", [&] { return mp4DemuxWakeParser(instance_, parser_) == 0; });
      }
      trial_.Attempt("step", [&] { return (has_more = Step()).has_value(); });
    }
    return has_more.has_value();
  }

  // If the first try fails, its deliveries are set aside and the same stretch is played again,
  // which must then succeed. The second try alone is the result, so a fault leaves no trace in
  // what the caller compares.
  Streams Play(const mp4dmux_seek_info_tt& start) {
    if (TryToPlay(start)) return TakeDeliveries(sinks_);
    const Streams before_failure = TakeDeliveries(sinks_);
    EXPECT_TRUE(TryToPlay(start));
    Streams all = TakeDeliveries(sinks_);
    for (size_t i = 0; i < all.size(); ++i) {
      // Reaching the end of the first range means that the deliveries before the failure are a
      // prefix of the complete ones: A, B passes against A, B, C, but A, C does not.
      EXPECT_EQ(std::ranges::mismatch(before_failure[i], all[i]).in1, before_failure[i].end());
    }
    return all;
  }

  Trial& trial_;
  // A deque, because emplace_back leaves earlier sinks in place, and the library holds pointers to
  // their streams.
  std::deque<Sink> sinks_;
  mp4dmux_instance_tt* instance_ = nullptr;
  int32_t parser_ = 0;
  bool is_pull_mode_ = false;
};

class PullFailure : public testing::TestWithParam<Fault> {
 protected:
  static void Try(const Input& input) {
    FailEachCall(
        input.file, GetParam(),
        [&](Trial& trial) { return PullRun(trial, input).PlayEverything(); },
        [](const std::vector<Streams>& passes, const std::vector<Streams>& expected) {
          // Without this, runs that deliver nothing at all would compare as equal and pass.
          EXPECT_THAT(expected.front(), testing::Each(testing::Not(testing::IsEmpty())));
          EXPECT_TRUE(passes == expected);
        });
  }

  // 0.24 s at 25 pictures per second are 6 pictures, with key frames at the first and the fourth.
  // The seek to 0.08 s therefore aims at the third, which is not a key frame.
  static Bytes Encode(const std::string& name, const std::string& arguments) {
    return LoadFile(MakeMedia(
        name, TestVideo("32x32", "25", 0.24) + TestAudio(16000, 0.24) + "-g 3 " + arguments));
  }
};

TEST_P(PullFailure, InAListOfFilesWithLargeSamples) {
  Try({.file = LargeSamples(), .is_listed_twice = true});
}

TEST_P(PullFailure, InFragments) {
  Try({.file = Encode("fragments.mp4", "-c:v libx264 -c:a aac -movflags frag_keyframe"),
       .form = Form::kCallbacks});
}

TEST_P(PullFailure, InAQuickTimeFileBehindASplitter) {
  Try({.file = Encode("timecode.mov", "-c:v mpeg4 -c:a aac -timecode 01:00:00:00"),
       .form = Form::kSplitter});
}

INSTANTIATE_TEST_SUITE_P(Each, PullFailure,
                         testing::Values(Fault::kMallocEx, Fault::kOperatorNew, Fault::kOpen,
                                         Fault::kSeek, Fault::kRead),
                         testing::PrintToStringParamName());

TEST(PullAllocation, SaysWhatTheMemoryWasFor) {
  const Input input = {.file = LargeSamples()};
  std::set<std::string> messages;
  // Only the messages count here, so the deliveries are dropped. They are collected over all the
  // failing calls, since one failed allocation names only its own purpose.
  const auto run = [&](Trial& trial) {
    PullRun(trial, input).PlayEverything();
    return trial.application.TakeMessages();
  };
  FailEachCall(input.file, Fault::kMallocEx, run, [&](const auto& told, const auto& undisturbed) {
    EXPECT_THAT(undisturbed, testing::IsEmpty());
    messages.insert(told.begin(), told.end());
  });
  for (const std::string purpose :
       {"file list", "file name", "parser", "parser buffer", "file buffer", "a sample buffer",
        "decoder config info", "raw decoder config info"}) {
    EXPECT_THAT(messages, testing::Contains(testing::MatchesRegex(
                              "Unable to allocate (memory|[0-9]+ bytes) for " + purpose)));
  }
}

TEST(ShortWrite, StopsTheParserUntilASeek) {
  const std::string path = SaveFile("large_samples.mp4", LargeSamples());
  const mp4dmux_parser_settings settings = {.start_code_form = 1, .convert_pcm = 1};
  PullClient undisturbed(path);
  undisturbed.DeliverAll(settings);
  size_t write_counts[2] = {};
  // Counts the writes of each stream in an undisturbed run. That bounds the loop below, which cuts
  // short each of them in turn.
  for (const size_t i : {0, 1}) {
    for (const Sample& sample : undisturbed.sinks[i].samples) write_counts[i] += sample.write_count;
  }
  const Streams expected = TakeDeliveries(undisturbed.sinks);

  for (const size_t stream : {0, 1}) {
    for (size_t n = 0; n < write_counts[stream]; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " of stream " + std::to_string(stream));
      PullClient client(path);
      client.NewParser(settings);
      client.AddStream(0);
      client.AddStream(1);
      client.sinks[stream].short_write = n;
      EXPECT_THROW(client.Drain(), std::runtime_error);
      // The parser stays failed on the next step as well, and the single message shows that this
      // second failure is not reported again.
      EXPECT_EQ(client.Step(), MP4DMUX_FAILED);
      EXPECT_THAT(client.messages, testing::ElementsAre(testing::MatchesRegex(
                                       "Unable to copy [0-9]+ bytes to stream bufstream")));

      // Drops what arrived before the short write. After the seek the whole content comes once
      // more and must match on its own.
      TakeDeliveries(client.sinks);
      client.Seek({});
      client.Drain();
      EXPECT_TRUE(TakeDeliveries(client.sinks) == expected);
    }
  }
}

}  // namespace
