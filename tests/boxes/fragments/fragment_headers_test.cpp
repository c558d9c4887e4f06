/*
 * Checks how track fragment headers and decode times are written and read. Setters turn on the
 * flags that announce optional fields, the short header form can be read but not written, and the
 * decode time chooses its width by value.
 */
#include "boxes/fragments/fragment_headers.h"

#include "support/box_testing.h"

namespace {

TEST(TrackFragmentHeader, WritesTheFieldsThatWereSet) {
  CTrackFragmentHeaderAtom header;
  header.SetTrackId(2);
  EXPECT_EQ(WriteBox(header), Box("tfhd", FullHeader(0), U32(2)));
  header.SetBaseDataOffset(1ull << 40);
  header.SetSampleDescriptionIndex(3);
  header.SetDefaultSampleDuration(4);
  header.SetDefaultSampleSize(5);
  header.SetDefaultSampleFlags(6);
  // 0x3B is 0x1 + 0x2 + 0x8 + 0x10 + 0x20, one bit for each of the five optional values set above.
  EXPECT_EQ(WriteBox(header),
            Box("tfhd", FullHeader(0, 0x3B), U32(2), U64(1ull << 40), U32s(3, 4, 5, 6)));
  // Flag 0x8 announces a duration, but the box ends after the track ID.
  EXPECT_EQ(ReadBox(header, Box("tfhd", FullHeader(0, 0x8), U32(2))), Status::kReadPastBox);
}

TEST(TrackFragmentHeader, ShortFormReadsTrackAndOffsetAndIsNotWritten) {
  CMP4TrackFragmentHeaderAtom header;
  ASSERT_EQ(ReadBox(header, Box("tfhd", FullHeader(0, 0x3), U32(2), U64(77), U32(1))), Status::kOk);
  EXPECT_EQ(header.GetTrackId(), 2u);
  EXPECT_EQ(header.GetBaseDataOffset(), 77u);
  CMP4BaseStream stream;
  EXPECT_EQ(header.Write(stream), Status::kNotSupported);
}

TEST(DecodeTime, TakesTheVersionThatANewValueNeeds) {
  CMP4TrackFragmentBaseMediaDecodeTimeAtom box;
  // Shrinking a box that was read would move the data that the runs point to.
  ExpectRoundTrip(box, Box("tfdt", FullHeader(1), U64(5)));
  // 0xFFFFFFFF is the largest value that version 0 holds, so a newly set value may narrow the box
  // again.
  box.SetBaseMediaDecodeTime(0xFFFFFFFF);
  EXPECT_EQ(WriteBox(box), Box("tfdt", FullHeader(0), U32(0xFFFFFFFF)));
  box.SetBaseMediaDecodeTime(1ull << 32);
  EXPECT_EQ(WriteBox(box), Box("tfdt", FullHeader(1), U64(1ull << 32)));
}

}  // namespace
