/*
 * Runs eight demuxing jobs at once, each on its own thread with its own file, and checks that no
 * job's output is disturbed by the others. A job works out the expected bytes of both streams when
 * it is built, then demuxes the same file again and again, through a new client each time. Its
 * number picks the push or the pull client.
 */
#include <gtest/gtest.h>

#include <future>
#include <latch>

#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

constexpr int kThreadCount = 8;
constexpr int kRounds = 25;

// One thread's file, and what its two streams come to. Neighbours differ in their bytes, and in the
// settings under which their boxes are read.
class Job {
 public:
  explicit Job(uint8_t number) : number_(number) {
    std::vector<TrackSample> pictures(
        5, {.data = Join(U32(2), U8(0x41), U8(number)), .is_key = false});
    pictures[0].is_key = true;
    const std::vector<TrackSample> frames = CountedSamples(5, 10, number);
    file_ = Join(
        MovieFile({AvcTrack(pictures), AacTrack(frames)}, {.movie_boxes = Mvex(Trex(1), Trex(2))}),
        MovieFragment({{pictures[1]}, {frames[1]}}));
    path_ = SaveFile(std::to_string(number) + ".mp4", file_);

    video_ = HasStartCodes()
                 ? Join(U32(1), AvcSps(), U32(1), AvcPps())
                 : Join(U32s(AvcSps().size()), AvcSps(), U32s(AvcPps().size()), AvcPps());
    // Five pictures come from the movie and the sixth from the fragment, which repeats pictures[1]
    // as it does frames[1].
    for (int i = 0; i < 6; ++i) video_ = Join(video_, U32(1), U8(0x41), U8(number));
    audio_ = DataOf(frames);
    audio_.push_back(frames[1].data);
  }

  bool Run() const {
    if (IsPush()) {
      PushClient client({.start_code_form = HasStartCodes()});
      client.Feed(file_, 100);
      return IsRight(client.sinks);
    }
    PullClient client(path_);
    client.DeliverAll({.start_code_form = 1});
    // Only picture 0 is a key frame, so a seek to sample 3 must fall back to it.
    return IsRight(client.sinks) && client.Seek({.sample = 3}).key_sample == 0;
  }

 private:
  bool IsPush() const { return number_ % 2 == 1; }
  // Differs only among push jobs: 1 and 5 use start codes, 3 and 7 do not.
  bool HasStartCodes() const { return number_ % 4 != 3; }
  bool IsRight(const std::deque<Sink>& sinks) const {
    return sinks.at(0).GetJoinedData() == video_ && sinks.at(1).GetData() == audio_;
  }

  uint8_t number_;
  Bytes file_;
  std::string path_;
  Bytes video_;
  std::vector<Bytes> audio_;
};

TEST(Threads, SeparateInstancesOfBothFamiliesDoNotDisturbEachOther) {
  // Holds every thread until all have arrived, so that their rounds overlap.
  std::latch start(kThreadCount);
  std::vector<std::future<int>> right_rounds;
  for (uint8_t number = 0; number < kThreadCount; ++number) {
    // The capture builds the job, and saves its file, before its thread starts. Without the async
    // policy a task could be deferred until get(), and the latch would never open.
    right_rounds.push_back(std::async(std::launch::async, [&start, job = Job(number)] {
      start.arrive_and_wait();
      int count = 0;
      for (int round = 0; round < kRounds; ++round) count += job.Run() ? 1 : 0;
      return count;
    }));
  }
  for (std::future<int>& count : right_rounds) EXPECT_EQ(count.get(), kRounds);
}

}  // namespace
