// Samples whose bytes other samples share: nothing in ISO/IEC 14496-12 forbids it, as a chunk
// offset is only a pointer. Each such sample comes whole, whatever came before it and however it is
// read.

#include <gmock/gmock.h>

#include <filesystem>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

using Form = MemorySource::Form;

// What one stream delivered.
struct Delivered {
  std::vector<Bytes> data;
  Numbers starts_ms;
  Numbers keys;

  bool operator==(const Delivered&) const = default;
};

void PrintTo(const Delivered& delivered, std::ostream* out) {
  *out << "starts " << testing::PrintToString(delivered.starts_ms) << ", key frames "
       << testing::PrintToString(delivered.keys) << ", sizes";
  for (const Bytes& data : delivered.data) *out << " " << data.size();
}

Delivered Of(const Sink& sink) {
  Delivered delivered = {sink.GetData(), StartsMs(sink), KeyFlags(sink)};
  for (const Sample& sample : sink.samples) {
    EXPECT_EQ(sample.info.flags & (MP4DMUX_SAMPLE_START | MP4DMUX_SAMPLE_COMPLETE),
              MP4DMUX_SAMPLE_START | MP4DMUX_SAMPLE_COMPLETE);
  }
  return delivered;
}

// Samples of 40 ms, each a key frame.
Delivered Expect(std::vector<Bytes> data) {
  Delivered expected = {.data = std::move(data)};
  for (size_t i = 0; i < expected.data.size(); ++i) {
    expected.starts_ms.push_back(static_cast<int64_t>(40 * i));
    expected.keys.push_back(1);
  }
  return expected;
}

struct SharedCase {
  const char* name;
  std::vector<Track> tracks;
  std::vector<Delivered> streams;
};

// Six pictures of 300 bytes, of the values 1 to 6, each a chunk of its own.
const std::vector<TrackSample> kPictures = CountedSamples(6, 300);

std::vector<SharedCase> SharedCases() {
  Track copy = OpaqueVideoTrack(kPictures);
  for (size_t chunk = 0; chunk < kPictures.size(); ++chunk) copy.shared_chunks[chunk] = {0, chunk};

  // Pictures 3 and 4 show picture 2 again, without storing it twice.
  Track again = OpaqueVideoTrack(kPictures);
  for (const size_t picture : {3, 4}) {
    again.samples[picture].data = kPictures[2].data;
    again.shared_chunks[picture] = {0, 2};
  }

  // One sound sample runs from the middle of picture 1 over the whole of picture 2, and another
  // lies inside picture 4.
  Track sound = AacTrack({{Join(Bytes(200, 2), Bytes(300, 3))}, {Bytes(100, 5)}});
  sound.shared_chunks = {{0, {0, 1, 100}}, {1, {0, 4, 50}}};

  return {
      {"AnotherTrack",
       {OpaqueVideoTrack(kPictures), copy},
       {Expect(DataOf(kPictures)), Expect(DataOf(kPictures))}},
      {"AnEarlierSample", {again}, {Expect(DataOf(again.samples))}},
      {"PartOfSamples",
       {OpaqueVideoTrack(kPictures), sound},
       {Expect(DataOf(kPictures)), Expect(DataOf(sound.samples))}},
  };
}

// The ways in which the pull family reads a file. Reads through callbacks take 200 bytes at most.
enum class Way { kOrdinary, kOnRequest, kAsleepAndAwake, kInAList, kCallbacks, kRecord, kSplitter };
constexpr Way kWays[] = {Way::kOrdinary,  Way::kOnRequest, Way::kAsleepAndAwake, Way::kInAList,
                         Way::kCallbacks, Way::kRecord,    Way::kSplitter};

std::vector<Delivered> PullEachStream(const Bytes& file, Way way,
                                      const mp4dmux_parser_settings& settings = {}) {
  MemorySource source(file);
  source.largest_read = 200;
  const std::string path = SaveMovie(file);
  const auto open = [&] {
    switch (way) {
      case Way::kCallbacks:
        return std::make_unique<PullClient>("name", source.GetSettings(Form::kCallbacks));
      case Way::kRecord:
        return std::make_unique<PullClient>("name", source.GetSettings(Form::kRecord));
      case Way::kSplitter:
        return std::make_unique<PullClient>("name", source.GetSettings(Form::kSplitter));
      case Way::kInAList: {
        const std::string name = std::filesystem::path(path).filename();
        return std::make_unique<PullClient>(
            SaveFile(name + ".vlk", Text("XMP4\n" + name + ";\n" + name + ";\n")));
      }
      default:
        return std::make_unique<PullClient>(path);
    }
  };
  const std::unique_ptr<PullClient> client = open();
  const auto count = static_cast<int32_t>(client->GetFileInfo().stream_count);
  if (way == Way::kOnRequest) {
    for (int32_t stream = 0; stream < count; ++stream) {
      client->NewParser({.pull_mode = 1, .start_code_form = settings.start_code_form});
      Sink& sink = client->AddStream(stream);
      while (sink.Request().value()) continue;
    }
  } else {
    client->NewParser(settings);
    for (int32_t stream = 0; stream < count; ++stream) client->AddStream(stream);
    while (const uint32_t consumed = client->Step()) {
      EXPECT_NE(consumed, MP4DMUX_FAILED);
      if (consumed == MP4DMUX_FAILED) break;
      if (way != Way::kAsleepAndAwake) continue;
      EXPECT_EQ(mp4DemuxSleepParser(client->instance, client->parser), 0);
      EXPECT_EQ(mp4DemuxWakeParser(client->instance, client->parser), 0);
    }
  }
  std::vector<Delivered> streams;
  for (const Sink& sink : client->sinks) streams.push_back(Of(sink));
  return streams;
}

// A list holds the file twice; times start again in the second.
Delivered Twice(const Delivered& once) {
  Delivered twice = once;
  twice.data.insert(twice.data.end(), once.data.begin(), once.data.end());
  twice.starts_ms.insert(twice.starts_ms.end(), once.starts_ms.begin(), once.starts_ms.end());
  twice.keys.insert(twice.keys.end(), once.keys.begin(), once.keys.end());
  return twice;
}

TEST(SharedBytes, AreDeliveredWholeInEveryWayOfThePullFamily) {
  for (const SharedCase& shared : SharedCases()) {
    const Bytes file = MovieFile(shared.tracks);
    for (const Way way : kWays) {
      SCOPED_TRACE(testing::Message() << shared.name << ", way " << static_cast<int>(way));
      std::vector<Delivered> expected = shared.streams;
      if (way == Way::kInAList) std::ranges::transform(expected, expected.begin(), Twice);
      EXPECT_EQ(PullEachStream(file, way), expected);
    }
  }
}

TEST(SharedBytes, AreDeliveredWholeByThePushFamilyWhereTheyArriveTogether) {
  for (const SharedCase& shared : SharedCases()) {
    const Bytes file = MovieFile(shared.tracks);
    for (const size_t block_size : {file.size(), size_t{700}}) {
      SCOPED_TRACE(testing::Message() << shared.name << ", blocks of " << block_size);
      PushClient client;
      EXPECT_EQ(client.Feed(file, block_size), file.size());
      ASSERT_EQ(client.sinks.size(), shared.streams.size());
      // Its time records do not tell key frames.
      for (size_t i = 0; i < client.sinks.size(); ++i) {
        const Sink& sink = client.sinks[i];
        EXPECT_TRUE(sink.GetData() == shared.streams[i].data) << i;
        EXPECT_EQ(StartsMs(sink), shared.streams[i].starts_ms) << i;
      }
    }
  }
}

// Where samples share bytes, converting one in place would change the other's.
TEST(SharedBytes, KeepTheirLengthsForTheNextSampleWhenTheyAreGivenStartCodes) {
  std::vector<TrackSample> samples;
  for (uint8_t i = 1; i <= 4; ++i) samples.push_back({Join(U32(3), Bytes(3, i), U32(1), U8(i))});
  Track copy = AvcTrack(samples);
  for (size_t chunk = 0; chunk < samples.size(); ++chunk) copy.shared_chunks[chunk] = {0, chunk};
  const Bytes file = MovieFile({AvcTrack(samples), copy});
  for (const Way way : {Way::kOrdinary, Way::kOnRequest, Way::kCallbacks}) {
    SCOPED_TRACE(static_cast<int>(way));
    const std::vector<Delivered> streams = PullEachStream(file, way, {.start_code_form = 1});
    ASSERT_EQ(streams.size(), 2U);
    ASSERT_EQ(streams[0].data.size(), 4U);
    // The parameter sets come in front of each key frame.
    EXPECT_EQ(streams[0].data[1],
              Join(U32(1), AvcSps(), U32(1), AvcPps(), U32(1), Bytes(3, 2), U32(1), U8(2)));
    EXPECT_EQ(streams[1], streams[0]);
  }
}

}  // namespace

// 200 samples of 100 KiB that read the one picture before them, which ends the file. Behind it,
// 1 MiB and 64 times the file may be delivered once more.
TEST(SharedBytes, AreDeliveredOnceMoreUpToAMultipleOfTheBytesWalkedOver) {
  constexpr size_t kSize = 100 << 10;
  const std::vector<TrackSample> picture = {{Bytes(kSize, 7)}};
  Track copies = OpaqueVideoTrack(std::vector(200, picture[0]));
  for (size_t chunk = 0; chunk < copies.samples.size(); ++chunk) copies.shared_chunks[chunk] = {};
  const Bytes file = MovieFile({OpaqueVideoTrack(picture), copies});
  const size_t count = ((1 << 20) + 64 * file.size()) / kSize;
  ASSERT_LT(count, 200U);

  const std::vector<Delivered> pulled = PullEachStream(file, Way::kOrdinary);
  ASSERT_EQ(pulled.size(), 2U);
  EXPECT_EQ(pulled[0].data.size(), 1U);
  EXPECT_EQ(pulled[1].data.size(), count);
  EXPECT_EQ(pulled[1].starts_ms.back(), static_cast<int64_t>(40 * (count - 1)));

  PushClient client;
  client.Feed(file);
  EXPECT_EQ(client.sinks.at(1).samples.size(), count);
}
