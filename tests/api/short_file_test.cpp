// A file behind the application's callbacks whose reads deliver less than the size it is said to
// have.

#include <gmock/gmock.h>

#include <numeric>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

// Pictures of 100 bytes take turns with sound frames. The file ends `kept` bytes into the second
// frame, and the application says that it is as long as the whole movie but for its last 1000
// bytes. Only the pictures are delivered, so the frames are passed over unread: the first case
// reaches the end in reading ahead behind the second picture, the second only in reading the third.
TEST(ShortFile, CountsNoByteBehindTheLastOneRead) {
  struct Case {
    size_t frame_size, kept;
  };
  for (const auto& [frame_size, kept] : {Case{20000, 1000}, Case{12000, 9000}}) {
    const Bytes whole = MovieFile(
        {OpaqueVideoTrack(CountedSamples(3, 100)), AacTrack(CountedSamples(3, frame_size))});
    const Bytes file = First(whole, whole.size() - 2 * frame_size - 100 + kept);
    for (const MemorySource::Form form : MemorySource::kForms) {
      for (const uint32_t largest_read : {UINT32_MAX, 61U}) {
        SCOPED_TRACE(testing::Message() << frame_size << " " << int(form) << " " << largest_read);
        MemorySource source(file);
        source.largest_read = largest_read;
        mp4dmux_settings settings = source.GetSettings(form);
        mp4dmux_external_io_tt record = {};
        if (settings.external_io_record) {
          record = *settings.external_io_record;
          settings.external_io_record = &record;
        }
        settings.file_size = record.file_size = whole.size() - 1000;
        PullClient client("name", settings);
        client.NewParser();
        const Sink& sink = client.AddStream(0);
        const Numbers steps = Steps(client);
        EXPECT_EQ(steps.back(), 0);
        EXPECT_LE(std::accumulate(steps.begin(), steps.end(), int64_t{0}), int64_t(file.size()));
        EXPECT_EQ(LastBytes(sink), Values(1, 2));
      }
    }
  }
}

}  // namespace
