// A lack of memory may cost the push family streams or samples. But its input still drains, and
// whatever is delivered is right.

#include "failures/trial.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

using Streams = std::vector<std::vector<Bytes>>;

// Streams become known only as the input is parsed, so this runs after each write. The number of
// sinks is both the count of streams already added and the index of the next.
void AddNewStreams(Trial& trial, mp4dmux_push_instance_tt* instance, std::deque<Sink>& sinks) {
  file_info_struct info{};
  mp4DemuxPushGetFileInfo(instance, &info);
  while (sinks.size() < info.stream_count) {
    const auto stream = static_cast<int32_t>(sinks.size());
    const mp4dmux_stream_settings added = {stream, &sinks.emplace_back(Sink::Mode::kPush).stream};
    trial.Insist("add stream", [&] { return mp4DemuxPushAddStream(instance, &added) == 0; });
  }
}

Streams PushEverything(Trial& trial) {
  const mp4dmux_push_settings settings = {.adts_headers = 1, .start_code_form = 1};
  mp4dmux_push_instance_tt* instance = nullptr;
  trial.Insist("new", [&] {
    instance = mp4DemuxPushNew(Application::GetCallback, &trial.application, &settings);
    return instance != nullptr;
  });
  bufstream_tt input{};
  trial.Insist("init", [&] { return mp4DemuxPushInitStream(instance, &input) == 0; });

  std::deque<Sink> sinks;
  ByteView rest = trial.source.bytes;
  // Each write offers all that is left, and a refused one is offered again. The second refusal
  // ends the loop, so input that no longer drains fails the check below instead of looping
  // forever.
  for (int refusals = 0; !rest.empty() && refusals < 2;) {
    const auto size = static_cast<uint32_t>(rest.size());
    const uint32_t taken = Trial::Call([&] { return input.write_data(&input, rest.data(), size); });
    if (taken == 0) ++refusals;
    rest = rest.subspan(taken);
    AddNewStreams(trial, instance, sinks);
  }
  EXPECT_EQ(rest.size(), 0u);
  mp4DemuxPushFree(instance);

  Streams streams;
  for (const Sink& sink : sinks) streams.push_back(sink.GetData());
  return streams;
}

// Accepts streams whose deliveries appear in the expected ones in the same order, with gaps: A, C
// passes against A, B, C, but C, A does not. Entire streams may be absent too.
void ExpectOnlyOmissions(const Streams& streams, const Streams& expected) {
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_LE(streams.size(), expected.size());
  for (size_t i = 0; i < streams.size(); ++i) {
    auto next = expected[i].begin();
    for (const Bytes& delivery : streams[i]) {
      next = std::find(next, expected[i].end(), delivery);
      // The search for the next delivery resumes behind this match, so one expected delivery
      // cannot serve two. When nothing matches, the assertion returns before the iterator is used
      // again.
      ASSERT_NE(next++, expected[i].end()) << "stream " << i;
    }
  }
}

class PushFailure : public testing::TestWithParam<Fault> {};

TEST_P(PushFailure, InTheMovieBoxOrInFragments) {
  for (const std::string video : {"libx264", "libx265 -x265-params log-level=none"}) {
    // 0.36 s at 25 pictures per second are 9 pictures. A key frame every 3 pictures, each starting
    // a fragment, spreads them over several fragments.
    const std::string path =
        MakeMedia("pushed.mp4", TestVideo("32x32", "25", 0.36) + TestAudio(16000, 0.36) +
                                    "-g 3 -c:a aac -movflags frag_keyframe -c:v " + video);
    FailEachCall(LoadFile(path), GetParam(), PushEverything, ExpectOnlyOmissions);
  }
}

// The test hands over the bytes itself, so only the two memory faults apply, and not those of
// opening, seeking and reading.
INSTANTIATE_TEST_SUITE_P(Each, PushFailure, testing::Values(Fault::kMallocEx, Fault::kOperatorNew),
                         testing::PrintToStringParamName());

TEST(PushMemory, DoesNotGrowWithTheLengthOfAFragmentedStream) {
  const Bytes movie = MovieFile({AacTrack()}, {.movie_boxes = Mvex(Trex(1))});
  const Bytes fragment = MovieFragment({CountedSamples(10)});
  PushClient client;
  // Two fragments go in ahead of the measurement, so that buffers made for the first ones are not
  // mistaken for growth.
  client.Feed(Join(movie, fragment, fragment));
  client.sinks.at(0).samples.clear();
  const size_t bytes_before = GetBytesInUse();
  const size_t allocations_before = client.allocation_count;
  for (int i = 0; i < 200; ++i) {
    client.sinks[0].samples.clear();
    client.Feed(fragment);
  }
  // Shows that the last fragment was really parsed; input that was merely ignored would not use
  // memory either.
  EXPECT_EQ(client.sinks[0].samples.size(), 10u);
  // The samples were also cleared before the first measurement, so those recorded by the test
  // itself do not count as growth.
  client.sinks[0].samples.clear();
  EXPECT_EQ(GetBytesInUse(), bytes_before);
  EXPECT_EQ(client.allocation_count, allocations_before);
}

}  // namespace
