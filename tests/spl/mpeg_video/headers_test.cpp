/*
 * Reads MPEG-1 and MPEG-2 video headers from encoded streams and from altered bits. FirstOf takes
 * the first header of a kind and also tries it cut short, while VESParser steps through the units,
 * of which a header type accepts its own kind. Sequence builds one header with selectable codes
 * for the tests of tables and damage.
 */
#include "spl/mpeg_video/picture_headers.h"
#include "spl/mpeg_video/scanner.h"
#include "spl/mpeg_video/sequence_headers.h"
#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_VES {
namespace {

template <class Header>
Header FirstOf(ByteView stream) {
  ExpectTruncatedUntilValid<Header>(From<Header>(stream));
  return ParsedAs<Header>(From<Header>(stream));
}

Bytes Sequence(int aspect, int rate, bool marker = true, bool intra_matrix = false) {
  Bits bits = Bits().U(32, 0x1B3).U(12, 352).U(12, 240).U(4, aspect).U(4, rate).U(18, 0x3FFFF);
  // With the intra matrix announced, the closing zero is already the first of its 512 bits.
  return bits.Flag(marker).U(10, 3).U(1, 0).Flag(intra_matrix).U(1, 0).Done();
}

TEST(MpegVideo, DescribesEncodedMpeg1) {
  const Bytes stream =
      LoadFile(MakeMedia("plain.m1v", TestVideo("352x240", "30000/1001", 0.2) + "-bf 2"));
  const auto sequence = FirstOf<VESSeqHdr>(stream);
  EXPECT_EQ(sequence.width, 352);
  EXPECT_EQ(sequence.height, 240);
  // 1001 / 30000 s is 333666.7 units of 100 ns, rounded to the nearest.
  EXPECT_EQ(sequence.frame_duration_100ns, 333667u);
  EXPECT_EQ(sequence.pixel_aspect, 1.0);
  EXPECT_EQ(FirstOf<VESPictureHdr>(stream).picture_type, PictureType::kI);

  std::string pictures;
  VESParser scanner;
  for (scanner.SetData(stream); scanner.FindNext();) {
    const auto picture = ParsedAs<VESPictureHdr>(scanner.GetCurrent());
    if (!picture.IsValid()) continue;
    pictures += "?IPBD"[picture.picture_coding_type] + std::to_string(picture.temporal_reference);
  }
  // The numbers are display positions, so P3 is coded ahead of the B pictures shown before it.
  EXPECT_EQ(pictures, "I0P3B1B2P5B4");
}

TEST(MpegVideo, DescribesEncodedMpeg2) {
  const Bytes stream =
      LoadFile(MakeMedia("wide.m2v", TestVideo("720x576", "25", 0.04) +
                                         "-aspect 16:9 -flags +ildct -top 1 -pix_fmt yuv422p -b:v "
                                         "8M -maxrate 8M -bufsize 1835008"));
  const auto sequence = FirstOf<VESSeqHdr>(stream);
  EXPECT_EQ(sequence.GetFrameRate(), 25);
  // The height comes first in this pair, so 16:9 reads as 9 and 16.
  EXPECT_EQ(sequence.GetAspectNumerator(), 9u);
  EXPECT_EQ(sequence.GetAspectDenominator(), 16u);
  EXPECT_EQ(sequence.bit_rate, 8'000'000u);
  // In units of 16384 bits: 1835008 / 16384 = 112.
  EXPECT_EQ(sequence.vbv_buffer_size_value, 112);
  const auto extension = FirstOf<VESSeqExt>(stream);
  EXPECT_EQ(extension.profile, Profile::k422);
  EXPECT_EQ(extension.level, Level::kMain);
  EXPECT_EQ(extension.chroma_format, 2);
  EXPECT_FALSE(extension.progressive_sequence);
  const auto coding = FirstOf<VESPictureCodingExt>(stream);
  EXPECT_EQ(coding.picture_structure, PictureStructure::kFrame);
  EXPECT_TRUE(coding.top_field_first);
  EXPECT_FALSE(coding.progressive_frame);
}

TEST(MpegVideo, ToleratesUnknownRatesAndAspects) {
  EXPECT_EQ(ParsedAs<VESSeqHdr>(Sequence(1, 0)).frame_duration_100ns, 0u);
  const auto sequence = ParsedAs<VESSeqHdr>(Sequence(14, 12));
  // Rate code 12 is taken as 25, while code 0 above leaves the duration at 0.
  EXPECT_EQ(sequence.GetFrameRate(), 25);
  EXPECT_EQ(sequence.pixel_aspect, 1.2015);
  EXPECT_EQ(sequence.GetAspectDenominator(), 1u);
}

TEST(MpegVideo, RejectsBrokenHeaders) {
  // Its last bit and 63 bytes make 505 of the matrix's 512 bits. One more byte of value 1
  // completes the matrix, and its lowest bit is then read as the next load flag.
  const Bytes with_matrix = Sequence(1, 5, true, true);
  EXPECT_TRUE(
      ParsedAs<VESSeqHdr>(Join(with_matrix, Zeros(63), U8(1))).load_non_intra_quantiser_matrix);
  for (const Bytes& bytes :
       {Sequence(0, 5), Sequence(15, 5), Sequence(1, 5, false), Join(with_matrix, Zeros(63))}) {
    EXPECT_TRUE(IsRejected(ParsedAs<VESSeqHdr>(bytes))) << testing::PrintToString(bytes);
  }
  // The extension lacks its marker bit, and the picture below has coding type 0.
  EXPECT_TRUE(IsRejected(ParsedAs<VESSeqExt>(Hex("00 00 01 b5 14 8a 00 00 00 00"))));
  EXPECT_TRUE(IsRejected(ParsedAs<VESPictureHdr>(Hex("00 00 01 00 00 07 ff f8"))));
}

TEST(MpegVideo, NamesProfileAndLevel) {
  // The two digits are not looked up apart: an upper digit of 1 means profile 5 in 0x14 but 2 in
  // 0x15, and 0x82 and 0x8B differ likewise. Unknown values give zeros.
  const std::tuple<int, int, int> cases[] = {{0x48, 2, 2}, {0x14, 5, 4}, {0x5A, 1, 1},
                                             {0x36, 3, 3}, {0x15, 2, 5}, {0x7F, 0, 0},
                                             {0x82, 6, 4}, {0x8B, 7, 3}, {0x88, 0, 0}};
  for (const auto& [indication, profile, level] : cases) {
    const auto extension =
        ParsedAs<VESSeqExt>(Bits().U(36, 0x1B51).U(8, indication).U(20, 1).U(16, 0).Done());
    EXPECT_EQ(static_cast<int>(extension.profile), profile) << indication;
    EXPECT_EQ(static_cast<int>(extension.level), level) << indication;
  }
}

TEST(MpegVideo, SaysWhetherTheTailMayBeginAStartCode) {
  // A lone zero at the end may begin a prefix, and 00 00 01 still wants its code byte, but 00 01
  // behind a 07 lacks a zero.
  const std::pair<const char*, bool> cases[] = {
      {"07 07 00 00 01", true}, {"07 07 07 07 00", true}, {"07 00 07 00 01", false}, {"", false}};
  for (const auto& [digits, expected] : cases) {
    const Bytes bytes = Hex(digits);
    VESParser scanner;
    scanner.SetData(bytes);
    EXPECT_EQ(scanner.FindNextOrTail().tail_may_begin_start_code, expected) << digits;
  }
}

}  // namespace
}  // namespace SPL_VES
