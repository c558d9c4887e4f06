// Small files that are made to cost far more than their size, or to be read in two ways.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/application.h"
#include "support/media.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace {

// Where the first box of `type` begins.
Bytes::iterator FindBox(Bytes& file, std::string_view type) {
  // A box starts with its four-byte size, and the type follows, hence the step back. The search
  // takes the first match of the four characters anywhere, and the type must be present, or the
  // result points four bytes before the end.
  return std::search(file.begin(), file.end(), type.begin(), type.end()) - 4;
}

TEST(CraftedFiles, EmptyKeyFramesGetNoConfiguration) {
  const Bytes picture = Hex("00000002 6577");
  PullClient pull(SaveFile("empty_key_frames.mp4", MovieFile({AvcTrack({{}, {picture}, {}})})));
  pull.DeliverAll({.start_code_form = 1});
  const Bytes start_code = U32(1);
  // The length 00000002 gives way to a start code, and the parameter sets stand before the unit.
  // The empty samples around it must stay empty rather than receive the sets alone.
  const Bytes converted = Join(start_code, AvcSps(), start_code, AvcPps(), start_code, U16(0x6577));
  EXPECT_EQ(pull.sinks[0].GetData(), (std::vector<Bytes>{{}, converted, {}}));
}

TEST(CraftedFiles, EntriesThatRestOnOneConfigurationShareIt) {
  const Bytes set = Join(Hex("4001"), Bytes(1000, 0x55));
  const Bytes hvcc = Box("hvcC", U8(1), Zeros(20), Hex("03 01 20 0001"), U16(set.size()), set);
  const auto count_blocks = [&](uint32_t entry_count) {
    // These entries carry a box other than hvcC, and only the first one is given a configuration
    // below. The sample refers to the last entry, so its parameter sets have to come from the
    // first.
    Track track = {.entries = {entry_count, VisualEntry("hvc1", 16, 16, Box("damr", U8(0)))},
                   .samples = {{.data = Hex("00000001 26"), .description = entry_count}}};
    track.entries.front() = VisualEntry("hvc1", 16, 16, hvcc);
    PullClient pull(SaveFile("many_entries.mp4", MovieFile({track})));
    const size_t count = pull.blocks.size();
    pull.DeliverAll({.start_code_form = 1});
    EXPECT_EQ(pull.sinks[0].GetJoinedData(), Join(U32(1), set, Hex("00000001 26")));
    return count;
  };
  // A copy of the configuration for each entry would make the count grow with the number of
  // entries.
  EXPECT_EQ(count_blocks(100), count_blocks(2));
}

TEST(CraftedFiles, TracksThatClaimTheSameBytesDoNotAllReadThem) {
  constexpr uint32_t kSampleSize = 1 << 20;
  constexpr size_t kTrackCount = 50;
  const Track track = {.entries = {VisualEntry("xdvc", 16, 16)}, .samples = {{Zeros(1)}}};
  MemorySource source(MovieFile(std::vector(kTrackCount, track)));
  // Each sample grows into the media data behind it.
  const Bytes sizes = Join(Text("stsz"), FullHeader(0), U32s(0, 1, 1));
  for (size_t i = 0; i < kTrackCount; ++i) {
    const auto found =
        std::search(source.bytes.begin(), source.bytes.end(), sizes.begin(), sizes.end());
    ASSERT_NE(found, source.bytes.end());
    // Overwrites the entry size at the end of the match. The record then no longer equals the
    // pattern, so the next search finds the next track.
    std::ranges::copy(U32(kSampleSize), found + std::ssize(sizes) - 4);
  }
  // A box size of 0 means that the box reaches to the end of the file, so the bytes appended next
  // belong to the media data.
  std::ranges::copy(U32(0), FindBox(source.bytes, "mdat"));
  source.bytes.resize(source.bytes.size() + kSampleSize);
  // A sample is 16 times this size. If each of the 50 tracks read its own, that would be 800 reads
  // of this size, far above the limit of 64 below.
  source.largest_read = kSampleSize / 16;

  const PullClient pull("file", source.GetSettings());
  EXPECT_EQ(+pull.GetFileInfo().stream_count, kTrackCount);
  EXPECT_LT(source.reads.count, 4 * 16U);
}

TEST(CraftedFiles, APushedBoxIsReadAlikeWhateverHasArrivedBehindIt) {
  const std::vector<TrackSample> samples = CountedSamples(3);
  Bytes file = MovieFile({AacTrack(samples)});
  const auto track = FindBox(file, "trak");
  std::ranges::copy(U32(LoadBigEndian<uint32_t>(&*track) + 4), track);  // Beyond the movie box.
  // Byte by byte, nothing lies behind the box when it completes; in one block, the rest of the
  // file does.
  for (const size_t block_size : {size_t{1}, file.size()}) {
    PushClient push;
    EXPECT_EQ(push.Feed(file, block_size), file.size());
    ASSERT_EQ(push.sinks.size(), 1U) << block_size;
    EXPECT_EQ(push.sinks[0].GetData(), DataOf(samples));
  }
}

TEST(CraftedFiles, SoundSamplesOfTheLargestSizeAndCountDoNotWrapAround) {
  Track track = SoundTrack(SoundEntry("alaw", 0, 1, 8000), {{Bytes(160, 1), 160}, {Bytes(160, 2)}});
  track.time_scale = 8000;
  track.has_constant_size = true;
  Bytes file = MovieFile({track});
  // Offset 12 is behind the size, the type and the version with flags, so this sets both the
  // constant sample size and the sample count.
  std::ranges::copy(U32s(~0U, ~0U), FindBox(file, "stsz") + 12);
  // The records of stsc start at offset 16 and take 12 bytes each, with the samples per chunk in
  // their second field.
  for (const size_t record : {0, 1})
    std::ranges::copy(U32(~0U), FindBox(file, "stsc") + 20 + 12 * record);
  // The first chunk takes every sample, and its size and frames stop at the largest count.
  const PullClient pull(SaveFile("every_size.mp4", file));
  EXPECT_EQ(+pull.GetFormat(0).sample_count, uint64_t{~0U});
}

}  // namespace
