/*
 * Checks the Motion JPEG 2000 boxes: the signature, the `jp2h` box with its image header and
 * colour children, and how little of the latter is read.
 */
#include "boxes/entries/motion_jpeg2000.h"

#include "support/box_testing.h"

namespace {

// The height comes before the width here, while `SetDimensions` takes the width first.
const Bytes kImageHeader = Box("ihdr", U32s(480, 640), U16(3), Hex("07 07 00 00"));
const Bytes kColour = Box("colr", Hex("01 00 00"), U32(18));

TEST(MotionJpeg2000, WritesTheSignature) {
  CMJ2SignatureAtom box;
  EXPECT_EQ(WriteBox(box), Box("jP  ", Hex("0d0a870a")));
}

TEST(MotionJpeg2000, WritesTheImageHeaderFirst) {
  CMJ2SpecificBoxAtom box;
  // The colour box is created first on purpose, as the order of creation must not decide the order
  // of writing.
  ASSERT_EQ(box.CreateChild("colr"_4cc), Status::kOk);
  ASSERT_EQ(box.CreateChild("ihdr"_4cc), Status::kOk);
  box.GetImageHeader()->SetDimensions(640, 480);
  EXPECT_EQ(WriteBox(box), Box("jp2h", kImageHeader, kColour));
}

TEST(MotionJpeg2000, ReadsOnlyALeadingImageHeader) {
  CMJ2SpecificBoxAtom box;
  ASSERT_EQ(ReadBox(box, Box("jp2h", kImageHeader, kColour)), Status::kOk);
  EXPECT_EQ(box.GetImageHeader()->GetWidth(), 640U);
  EXPECT_EQ(box.GetColourSpecification(), nullptr);
  // The colour box is not parsed, but its bytes still count as read, so that the next box is
  // found.
  EXPECT_EQ(box.GetBytesRead(), box.GetSize());

  CMJ2SpecificBoxAtom colour_first;
  ASSERT_EQ(ReadBox(colour_first, Box("jp2h", kColour, kImageHeader)), Status::kOk);
  EXPECT_EQ(colour_first.GetImageHeader(), nullptr);
}

TEST(MotionJpeg2000, StopsWhereTheDataEnds) {
  CMJ2SpecificBoxAtom box;
  // The size claims almost 4 GiB, so the read must end with the data.
  EXPECT_EQ(ReadBox(box, Join(U32(0xFFFFFFF0), Text("jp2h"), kImageHeader)), Status::kEndOfData);
}

TEST(MotionJpeg2000, KeepsOneByteOfAColourProfile) {
  CMJ2ColourSpecificationAtom box;
  ASSERT_EQ(ReadBox(box, Box("colr", Hex("02 00 00 aa"), Zeros(8))), Status::kOk);
  // The eight zeros behind the aa are dropped, so this box does not round-trip.
  EXPECT_EQ(WriteBox(box), Box("colr", Hex("02 00 00 aa")));
}

}  // namespace
