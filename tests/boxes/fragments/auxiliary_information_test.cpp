/*
 * Checks the size and offset tables of auxiliary information: which fields are written, when the
 * compact form gives way to the longer one, and how bad counts or indexes are answered.
 */
#include "boxes/fragments/auxiliary_information.h"

#include "support/box_testing.h"

namespace {

TEST(AuxInfoSizes, HasASizeForEachSampleOrADefault) {
  CSampleAuxInfoSizesAtom listed;
  listed.SetAuxInfoType("cenc"_4cc, 7);
  for (const uint8_t size : {16, 22, 28}) listed.AddSampleInfoSize(size);
  EXPECT_EQ(WriteBox(listed),
            Box("saiz", FullHeader(0, 1), Text("cenc"), U32(7), U8(0), U32(3), Hex("10 16 1c")));
  EXPECT_EQ(listed.GetSampleInfoSize(2), 28);
  EXPECT_EQ(listed.GetSampleInfoSize(3), std::nullopt);

  CSampleAuxInfoSizesAtom shared;
  ExpectRoundTrip(shared, Box("saiz", FullHeader(0), U8(8), U32(2)));
  EXPECT_EQ(shared.GetSampleInfoSize(1), 8);
  // Clearing the default turns the shared size into a table, so both samples keep their 8 bytes.
  shared.SetDefaultSampleInfoSize(0);
  EXPECT_EQ(WriteBox(shared), Box("saiz", FullHeader(0), U8(0), U32(2), Hex("08 08")));

  // The claimed count of entries far exceeds the 3 bytes present.
  EXPECT_EQ(ReadBox(shared, Box("saiz", FullHeader(0), U8(0), U32(0xFFFFFFFF), Zeros(3))),
            Status::kReadPastBox);
}

TEST(AuxInfoOffsets, WidensForAnOffsetBeyond32Bits) {
  CSampleAuxiliaryInformationOffsetsAtom box;
  ExpectRoundTrip(box, Box("saio", FullHeader(0, 1), Text("cenc"), U32s(0, 1, 300)));
  EXPECT_EQ(box.GetOffset(0), 300u);
  EXPECT_EQ(box.GetOffset(1), std::nullopt);
  EXPECT_EQ(box.SetOffset(1, 0), Status::kNotFound);

  // Clear also drops the type, so the next write has no cenc field.
  box.Clear();
  box.AddOffset(1);
  // An offset of 1 << 40 needs version 1 with its 64-bit fields.
  ASSERT_EQ(box.SetOffset(0, 1ull << 40), Status::kOk);
  EXPECT_EQ(WriteBox(box), Box("saio", FullHeader(1), U32(1), U64(1ull << 40)));

  // Two 64-bit offsets need 16 bytes, but only 12 follow the count.
  EXPECT_EQ(ReadBox(box, Box("saio", FullHeader(1), U32s(2, 0, 0, 0))), Status::kReadPastBox);
}

}  // namespace
