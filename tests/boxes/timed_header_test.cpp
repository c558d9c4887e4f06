/*
 * Checks the movie, track and media headers, whose time fields are 32 or 64 bits wide depending on
 * the version. Helpers build the expected bytes around a block of times that the caller lays out
 * to suit the version. Most tests read such a box, compare what is written back and query single
 * fields; others start from a newly constructed header.
 */
#include <ctime>

#include "boxes/media_header.h"
#include "boxes/movie_header.h"
#include "boxes/track_header.h"
#include "support/box_testing.h"

namespace {

// Does not fit into 32 bits, so a duration cut short on the way would show.
constexpr uint64_t kLong = uint64_t{1} << 40;

// Differs from the unity matrix, so that a header which wrote its default instead of what it read
// would fail. 0x10000 is 1.0 and 0xFFFF0000 is -1.0 in 16.16 fixed point.
Bytes QuarterTurn() { return U32s(0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000); }

// The times must match the version: four 32-bit words for version 0, or 64-bit times and duration
// around a 32-bit time scale. The trailing values differ from each other, so swapped fields show
// up.
Bytes MovieHeader(uint8_t version, const Bytes& times) {
  return Box("mvhd", FullHeader(version), times, U32(0x10000), U16(0x100), Zeros(10), QuarterTurn(),
             U32s(1, 2, 3, 4, 5, 6), U32(9));
}

Bytes TrackHeaderFields(uint8_t version, const Bytes& times) {
  return Join(FullHeader(version, 3), times, Zeros(8), U16(1), U16(2), U16(0x100), Zeros(2),
              QuarterTurn(), U32s(640 << 16, 480 << 16));
}

TEST(MovieHeader, KeepsEveryFieldOfBothVersions) {
  CMP4MovieHeaderAtom header;
  ExpectRoundTrip(header, MovieHeader(0, U32s(11, 12, 600, 1200)));
  EXPECT_EQ(header.GetTimeScale(), 600u);
  EXPECT_EQ(header.GetDuration(), 1200u);
  EXPECT_EQ(header.GetNextTrackId(), 9u);

  // Version 2 is read with the 64-bit layout too, and is written back as 2.
  ExpectRoundTrip(header, MovieHeader(2, Join(U64(11), U64(12), U32(1000), U64(kLong))));
  EXPECT_EQ(header.GetDuration(), kLong);
}

TEST(MovieHeader, StartsAtThePresentWithUnityValues) {
  CMP4MovieHeaderAtom header;
  const uint64_t now = header.GetCreationTime();
  // Creation times count from an epoch that lies 2,082,844,800 seconds before that of std::time.
  // The tolerance covers the clock moving on between the two readings.
  EXPECT_NEAR(now - 2'082'844'800.0, std::time(nullptr), 10);
  EXPECT_EQ(WriteBox(header),
            Box("mvhd", FullHeader(0), U32s(now, now, 0, 0, 0x10000), U16(0x100), Zeros(10),
                U32s(0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000), Zeros(28)));
}

TEST(TrackHeader, KeepsEveryFieldOfBothVersions) {
  CMP4TrackHeaderAtom header;
  ExpectRoundTrip(header, Box("tkhd", TrackHeaderFields(0, U32s(11, 12, 7, 0, 1200))));
  EXPECT_EQ(header.GetTrackId(), 7u);
  EXPECT_EQ(header.GetDuration(), 1200u);
  EXPECT_EQ(header.GetWidth(), 640u << 16);
  EXPECT_EQ(header.GetHeight(), 480u << 16);

  ExpectRoundTrip(header,
                  Box("tkhd", TrackHeaderFields(1, Join(U64(1), U64(2), U32s(7, 0), U64(kLong)))));
  EXPECT_EQ(header.GetDuration(), kLong);
}

TEST(TrackHeader, MayBeLongerButNotShorterThanItsFields) {
  const Bytes fields = TrackHeaderFields(0, U32s(0, 0, 1, 0, 0));
  CMP4TrackHeaderAtom header;
  EXPECT_EQ(ReadBox(header, Box("tkhd", fields, Zeros(4))), Status::kOk);
  // Here the box is complete but ends before width and height, 8 bytes early. In the next line the
  // data itself ends inside the box, which gives another status.
  EXPECT_EQ(ReadBox(header, Box("tkhd", First(fields, fields.size() - 8))), Status::kReadPastBox);
  EXPECT_EQ(ReadBox(header, First(Box("tkhd", fields), 40)), Status::kEndOfData);
}

TEST(TrackHeader, TakesItsFlagsFromTheSettings) {
  const std::pair<MP4AtomSettings, uint32_t> cases[] = {
      {{}, 7},
      {{.all_sync_profile = true}, 3},
      {{.quicktime_profile = true, .all_sync_profile = true}, 1},
      {{.quicktime_profile = true, .quicktime_extended = true}, 15},
  };
  for (const auto& [settings, flags] : cases) {
    // The settings reach the header through this scope and not through an argument, so it must
    // exist before the header is constructed.
    const ScopedSettings scope(settings);
    EXPECT_EQ(CMP4TrackHeaderAtom().GetFlags(), flags);
  }
}

TEST(MediaHeader, SwitchesToVersion1ForADurationOfMoreThan32Bits) {
  CMP4MediaHeaderAtom header;
  EXPECT_EQ(header.GetLanguage(), 0x15C7);
  ExpectRoundTrip(header, Box("mdhd", FullHeader(0), U32s(11, 12, 48000, 96000), Hex("55c4 0001")));
  EXPECT_EQ(header.GetTimeScale(), 48000u);
  EXPECT_EQ(header.GetLanguage(), 0x55C4);

  // The largest 32-bit duration still fits version 0. One more switches to version 1, which also
  // widens the creation and modification times read earlier.
  header.SetDuration(0xFFFFFFFF);
  EXPECT_EQ(header.GetVersion(), 0);
  header.SetDuration(0x100000000);
  EXPECT_EQ(WriteBox(header), Box("mdhd", FullHeader(1), U64(11), U64(12), U32(48000),
                                  U64(0x100000000), Hex("55c4 0001")));
}

}  // namespace
