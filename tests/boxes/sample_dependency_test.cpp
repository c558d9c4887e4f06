/*
 * Checks the dependency bytes made from picture types, and how the profile changes both these
 * bytes and the reading of the box.
 */
#include "boxes/sample_dependency.h"

#include "support/box_testing.h"

namespace {

TEST(SampleDependency, WritesOneBytePerKnownPictureAndReadsItBackUnderEitherProfile) {
  for (const bool quicktime : {false, true}) {
    const ScopedSettings settings({.quicktime_profile = quicktime});
    CMP4PicTypeAtom box;
    EXPECT_EQ(WriteBox(box), Bytes());
    // Types 0 and 4 add no byte, so six calls leave four bytes, followed by the one added
    // directly.
    for (const uint32_t type : {1, 0, 2, 3, 4, 3}) box.AddPictureType(PictureType{type});
    box.AddDependencyByte(0x40);
    const Bytes expected =
        Box("sdtp", FullHeader(0), Hex(quicktime ? "00 00 08 08 40" : "26 16 1a 1a 40"));
    EXPECT_EQ(WriteBox(box), expected);

    CMP4PicTypeAtom read;
    // The QuickTime bytes also start with zeros, but they must come back as samples and not be
    // taken for a count.
    ExpectRoundTrip(read, expected);
  }
}

TEST(SampleDependency, OnlyTheQuickTimeProfileKnowsALeadingCount) {
  for (const bool quicktime : {false, true}) {
    const ScopedSettings settings({.quicktime_profile = quicktime});
    CMP4PicTypeAtom box;
    ASSERT_EQ(ReadBox(box, Box("sdtp", FullHeader(0), U32(1), U8(0x26))), Status::kOk);
    // The word 1 matches the single byte behind it, so QuickTime takes it as a count; otherwise
    // its four bytes are samples too.
    EXPECT_EQ(Copy(box.GetDependencyBytes()), Hex(quicktime ? "26" : "00 00 00 01 26"));
  }
}

}  // namespace
