// Errors of the operating system, which this program brings about by standing in for pread.

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "support/pull_testing.h"

namespace {

// Arms one failing read on this thread; the replacement for pread64 clears it as it fails, so a
// retry reaches the real function.
thread_local int next_read_error = 0;

}  // namespace

extern "C" ssize_t pread64(int descriptor, void* buffer, size_t size, off64_t offset) {
  if (next_read_error != 0) {
    errno = std::exchange(next_read_error, 0);
    return -1;
  }
  // RTLD_NEXT finds the definition behind this one; a plain call would recurse.
  static const auto real = reinterpret_cast<decltype(&pread64)>(dlsym(RTLD_NEXT, "pread64"));
  return real(descriptor, buffer, size, offset);
}

namespace {

TEST(PlainFile, IsReadAgainAfterAnInterruptionButNotAfterAnError) {
  for (const int error : {EINTR, EIO}) {
    PullClient client(SaveTracks({OpaqueVideoTrack(CountedSamples(2))}));
    client.NewParser();
    const Sink& sink = client.AddStream(0);
    // Armed after opening, so the failure hits the delivery. The exchange below proves that it was
    // used up.
    next_read_error = error;
    EXPECT_EQ(Steps(client).back(), error == EINTR ? 0 : MP4DMUX_FAILED);
    EXPECT_EQ(Values(std::exchange(next_read_error, 0), sink.samples.size()),
              Values(0, error == EINTR ? 2 : 0));
  }
}

}  // namespace
