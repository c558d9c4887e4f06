/*
 * Checks the H.263 picture header against encoder output and against headers packed by hand.
 * Picture writes the part that all hand-made headers share, and CustomPicture continues it with an
 * extended type, a custom size, a pixel aspect ratio and a custom clock. Its parameters let a test
 * break one fixed bit pattern at a time.
 */
#include "spl/h263/picture_header.h"

#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_H263 {
namespace {

// Up to the source format.
Bits Picture(int source_format) {
  // Source format 7 announces the extended type fields, which the caller has to append.
  return Bits().U(22, 0x20).U(8, 0).U(5, 0x10).U(3, source_format);
}

Bytes CustomPicture(int clock_divisor, int opptype_end = 0b1000, bool marker = true) {
  Bits bits = Picture(7).U(3, 1).U(3, 6).U(1, 1).U(10, 0).U(4, opptype_end).U(3, 3).U(6, 1);
  // Sizes are coded in units of four pixels: (99 + 1) * 4 = 400 wide and 72 * 4 = 288 high. The
  // aspect code 15 is what calls for the two explicit bytes, 10 and 11.
  bits.U(1, 1).U(2, 3).U(4, 15).U(9, 99).Flag(marker).U(9, 72).U(8, 10).U(8, 11);
  return bits.U(1, 1).U(7, clock_divisor).Done();
}

TEST(H263, DescribesEncodedPictures) {
  const struct {
    std::string arguments;
    uint32_t width, height;
    uint64_t duration;
  } cases[] = {
      {TestVideo("176x144", "30000/1001", 0.1) + "-c:v h263", 176, 144, 333666},
      {TestVideo("352x288", "30000/1001", 0.1) + "-c:v h263p", 352, 288, 333666},
      {TestVideo("400x240", "25", 0.1) + "-c:v h263p", 400, 240, 400000},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.arguments);
    const Bytes stream = LoadFile(MakeMedia("pictures.263", test.arguments + " -f rawvideo"));
    ExpectTruncatedUntilValid<H263HdrPicture>(stream);
    const auto picture = ParsedAs<H263HdrPicture>(stream);
    EXPECT_EQ(picture.picture_type, PictureType::kI);
    EXPECT_EQ(picture.GetWidth(), test.width);
    EXPECT_EQ(picture.GetHeight(), test.height);
    EXPECT_EQ(picture.GetFrameDuration(), test.duration);
  }
}

TEST(H263, ReadsCustomFormatsAndClocks) {
  auto picture = ParsedAs<H263HdrPicture>(CustomPicture(60));
  EXPECT_EQ(picture.picture_type, PictureType::kB);
  EXPECT_EQ(picture.GetWidth(), 400u);
  EXPECT_EQ(picture.GetHeight(), 288u);
  EXPECT_EQ(picture.par_height, 11);
  // The clock 1800000 / (60 * 1001) is 29 in whole numbers, and 10000000 / 29 gives 344827.
  EXPECT_EQ(picture.GetFrameDuration(), 344827u);
  // A divisor of zero cannot be divided by, so the standard duration stands in.
  EXPECT_EQ(ParsedAs<H263HdrPicture>(CustomPicture(0)).GetFrameDuration(), 333666u);

  // The same object is parsed again, so neither the custom size nor the custom clock of the first
  // picture may remain.
  ASSERT_TRUE(picture.Parse(Picture(7).U(3, 0).U(3, 1).U(6, 1).U(1, 0).Done()));  // No OPPTYPE.
  EXPECT_EQ(picture.GetWidth(), 0u);
  EXPECT_EQ(picture.GetFrameDuration(), 333666u);
}

TEST(H263, RejectsForbiddenPatterns) {
  // The first two entries spoil the start code and the second of the fixed type bits. Then come
  // source formats 0 and 6, an extended type that lacks its closing bits, and the two patterns
  // that CustomPicture can break.
  for (const Bytes& bytes : {Hex("00 00 84 02 08 00 00"), Hex("00 00 80 03 08 00 00"),
                             Picture(0).Done(), Picture(6).Done(), Picture(7).U(13, 0).Done(),
                             CustomPicture(60, 0b1001), CustomPicture(60, 0b1000, false)}) {
    EXPECT_TRUE(IsRejected(ParsedAs<H263HdrPicture>(bytes))) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace SPL_H263
