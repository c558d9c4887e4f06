/*
 * Checks the segment index, whose references pack several values into shared words, and the index
 * of ranges below it. Reading must split the words, and writing must keep one value from running
 * into its neighbour.
 */
#include "boxes/fragments/segment_index.h"

#include "support/box_testing.h"

namespace {

using Reference = CSegmentIndexAtom::Reference;

TEST(SegmentIndex, UnpacksItsReferences) {
  CSegmentIndexAtom box;
  const Bytes start = Join(FullHeader(0), U32s(1, 90000, 5, 6), U16(0));
  // The top bit of 0x80000400 is the reference type and the rest the size, 1024. 0x9000000A splits
  // into the start bit, a 3-bit type of 1 and a 28-bit delta of 10.
  ExpectRoundTrip(box, Box("sidx", start, U16(1), U32s(0x80000400, 3003, 0x9000000A)));
  EXPECT_EQ(box.GetTimeScale(), 90000u);
  EXPECT_EQ(box.GetEarliestPresentationTime(), 5u);
  EXPECT_EQ(box.GetFirstOffset(), 6u);
  EXPECT_EQ(box.GetReference(0), (Reference{true, 1024, 3003, true, 1, 10}));
  EXPECT_EQ(box.GetReference(1), std::nullopt);
  EXPECT_EQ(ReadBox(box, Box("sidx", start, U16(2), Zeros(12))), Status::kReadPastBox);
}

TEST(SegmentIndex, WritesWideValuesWholeAndKeepsBitFieldsApart) {
  CSegmentIndexAtom box;
  box.SetFirstOffset(1ull << 32);
  box.SetReferenceCount(1);
  EXPECT_EQ(box.SetReference(1, {}), Status::kNotFound);
  // Values too large are cut to their fields: the size to 31 bits, the delta to 28 and, below, the
  // type 0xFF to 7.
  ASSERT_EQ(box.SetReference(0, {false, 0xFFFFFFFF, 1, false, 0, 0xFFFFFFFF}), Status::kOk);
  box.AddReference({.sap_type = 0xFF});
  EXPECT_EQ(WriteBox(box), Box("sidx", FullHeader(1), U32s(0, 0), U64(0), U64(1ull << 32),
                               U32s(2, 0x7FFFFFFF, 1, 0x0FFFFFFF, 0, 0, 0x70000000)));
}

TEST(SubSegmentIndex, ReadsRangesAndHoldsBothCountsAgainstItsBytes) {
  CSubSegmentIndexAtom box;
  // A range is a level byte and a 24-bit size, so 0x01000010 is level 1 with 16 bytes.
  ExpectRoundTrip(box, Box("ssix", FullHeader(0), U32s(2, 2, 0x01000010, 0x02FFFFFF, 0)));
  const std::vector<CSubSegmentIndexAtom::Subsegment> expected = {{{1, 16}, {2, 0xFFFFFF}}, {}};
  EXPECT_EQ(box.GetSubsegments(), expected);
  for (const Bytes& counts : {U32s(0xFFFFFFFF, 0), U32s(1, 0xFFFFFFFF)}) {
    EXPECT_EQ(ReadBox(box, Box("ssix", FullHeader(0), counts)), Status::kReadPastBox);
  }
}

}  // namespace
