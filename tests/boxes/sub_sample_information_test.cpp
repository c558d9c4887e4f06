/*
 * Checks the box that splits samples into pieces: sample numbers stored as differences, the width
 * of the sizes, and counts that exceed the box.
 */
#include "boxes/sub_sample_information.h"

#include "support/box_testing.h"

namespace {

TEST(SubSampleInformation, SumsTheDeltasAndWritesASinglePieceAsNone) {
  const Bytes first = Join(U32(1), U16(2), Hex("0010 01 00 00000007  0020 02 01 00000000"));
  // The difference of 3 is added to sample 1, which makes this sample 4; sample 3 has no entry.
  const Bytes fourth = Join(U32(3), U16(1), Hex("0030 00 00 00000000"));
  CSubSampleInformationAtom box;
  ASSERT_EQ(ReadBox(box, Box("subs", FullHeader(0), U32(2), first, fourth)), Status::kOk);
  ASSERT_EQ(box.GetSubSamples(1).size(), 2u);
  EXPECT_EQ(box.GetSubSamples(1)[1].subsample_size, 0x20u);
  EXPECT_EQ(box.GetSubSamples(1)[1].discardable, 1);
  EXPECT_TRUE(box.GetSubSamples(3).empty());
  EXPECT_EQ(box.GetSubSamples(4).size(), 1u);
  // One piece says no more than the whole sample, so it is written as a count of 0, while the
  // entry stays to keep the differences intact.
  EXPECT_EQ(WriteBox(box), Box("subs", FullHeader(0), U32(2), first, U32(3), U16(0)));
}

TEST(SubSampleInformation, WidensForASizeBeyond16Bits) {
  CSubSampleInformationAtom box;
  box.SetSubSamples(7, std::array{5u, 0x10000u});
  const Bytes expected =
      Box("subs", FullHeader(1), U32s(1, 7), U16(2), U32(5), Zeros(6), U32(0x10000), Zeros(6));
  EXPECT_EQ(WriteBox(box), expected);

  CSubSampleInformationAtom read;
  ExpectRoundTrip(read, expected);
}

TEST(SubSampleInformation, RefusesCountsBeyondTheBox) {
  // The second case announces two pieces of eight bytes but holds only one.
  for (const Bytes& entries : {U32(0xFFFFFFFF), Join(U32s(1, 1), U16(2), Zeros(8))}) {
    CSubSampleInformationAtom box;
    EXPECT_EQ(ReadBox(box, Box("subs", FullHeader(0), entries)), Status::kReadPastBox);
  }
}

}  // namespace
