/*
 * Checks the index of random access points. Entries are read with number fields of different
 * widths, and the writer widens fields to fit the entries added. The closing "mfro" must give the
 * size of the whole "mfra".
 */
#include "boxes/fragments/random_access.h"

#include <gmock/gmock.h>

#include "support/box_testing.h"

namespace {

using Entry = CTrackFragmentRandomAccessAtom::Entry;

TEST(RandomAccess, ReadsNumbersOfEveryWidth) {
  // The codes hold two bits for each of three numbers, each the byte count less one. 0x18 is 01 10
  // 00 in binary, so the widths are 2, 3 and 1 bytes.
  const struct {
    uint8_t version;
    uint32_t codes;
    Bytes entry;
  } cases[] = {
      {0, 0x00, Join(U32s(1, 2), Hex("03 04 05"))},
      {0, 0x18, Join(U32s(1, 2), Hex("0003 000004 05"))},
      {1, 0x3F, Join(U64(1), U64(2), U32s(3, 4, 5))},
  };
  for (const auto& [version, codes, entry] : cases) {
    CTrackFragmentRandomAccessAtom box;
    ExpectRoundTrip(box, Box("tfra", FullHeader(version), U32s(7, codes, 1), entry));
    EXPECT_THAT(box.GetEntries(), testing::ElementsAre(Entry{1, 2, 3, 4, 5}));
    EXPECT_EQ(ReadBox(box, Box("tfra", FullHeader(version), U32s(7, codes, 0xFFFFFFFF), entry)),
              Status::kReadPastBox);
  }
}

TEST(RandomAccess, WidensItsFieldsAndEndsInItsOwnSize) {
  CMovieFragmentRandomAccessAtom mfra;
  ASSERT_EQ(mfra.Init(), Status::kOk);
  ASSERT_EQ(mfra.CreateChild("tfra"_4cc), Status::kOk);
  CTrackFragmentRandomAccessAtom& track = *mfra.GetTracks().front();
  track.SetTrackId(1);
  track.SetLengthSizeOfTrafNum(2);
  track.AddEntry({5, 1ull << 32, 1, 255, 256});
  // The wide offset forces version 1, and 256 needs two bytes although only the first width was
  // set: 0x21 is 10 00 01. The sizes add up to 8 + 46 + 24 + 16 = 94.
  EXPECT_EQ(WriteBox(mfra),
            Box("mfra",
                Box("tfra", FullHeader(1), U32s(1, 0x21, 1), U64(5), U64(1ull << 32),
                    Hex("000001 ff 0100")),
                Box("tfra", FullHeader(0), U32s(0, 0, 0)), Box("mfro", FullHeader(0), U32(94))));
}

}  // namespace
