/*
 * Checks how a wave box collects the format, byte order and descriptor held in its children, and
 * where its reading stops. Other children are passed over, and damage is tolerated except in the
 * descriptor or in a size that reaches past the box. The wave itself cannot be written, though its
 * format and byte order children can.
 */
#include "boxes/entries/wave.h"

#include "support/box_testing.h"

namespace {

const Bytes kFormat = Box("frma", Text("mp4a"));
const Bytes kLittleEndian = Box("enda", U16(1));
const Bytes kEsds = Box("esds", FullHeader(0), Hex("03 19 0001 00  04 11 40 15"), Zeros(11),
                        Hex("05 02 1210 060102"));

TEST(Wave, ReadsItsMembersAndEndsAtItsOwnEnd) {
  // The list may end with a proper terminator, a zero size, nothing at all, a size below 8, or a
  // stub too short for a header.
  for (const Bytes& terminator : {U32s(8, 0), Zeros(8), Bytes(), U32s(4, 0), Zeros(3)}) {
    const Bytes box = Box("wave", kFormat, Box("mp4a", Zeros(4)), kEsds, kLittleEndian, terminator);
    // The chan box behind the wave shows that reading stops at the box's end.
    const Bytes entry = Join(box, Box("chan", Zeros(12)));
    CMP4BaseStream stream(entry);
    CWaveAtom wave;
    ASSERT_EQ(wave.ReadWithHeader(stream), Status::kOk);
    EXPECT_EQ(stream.GetPosition(), box.size());
    EXPECT_EQ(wave.GetFormat().GetDataFormat(), "mp4a"_4cc);
    EXPECT_TRUE(wave.GetEndian().IsLittleEndian());
    EXPECT_EQ(Copy(wave.GetEsDescriptor().GetDecoderSpecificInfo()), Hex("1210"));
    EXPECT_EQ(wave.GetEsDescriptor().GetRate(), 44100u);
  }
}

TEST(Wave, FailsOnlyForItsDescriptorOrForSizesThatDoNotFit) {
  const struct {
    Bytes box;
    Status status;
    FourCC format;
  } cases[] = {
      {Box("wave"), Status::kOk, 0},
      {Box("wave", Box("enda"), kFormat), Status::kOk, "mp4a"_4cc},
      {Box("wave", Box("enda", Zeros(6)), kFormat), Status::kOk, "mp4a"_4cc},
      {Box("wave", LargeBox("mp4a", Zeros(4)), kFormat), Status::kOk, "mp4a"_4cc},
      {Box("wave", kFormat, U32(100), Text("mp4a"), Zeros(32)), Status::kReadPastBox, "mp4a"_4cc},
      {Box("wave", Box("esds", FullHeader(0), Hex("03 13")), kFormat), Status::kReadPastBox, 0},
      {Join(U32(4), Text("wave")), Status::kReadPastBox, 0},
  };
  for (const auto& [box, status, format] : cases) {
    SCOPED_TRACE(testing::PrintToString(box));
    CWaveAtom wave;
    // The 200 zeros behind the box could satisfy a child that claims 100 bytes, so kReadPastBox
    // must come from the limit of the box and not from the end of the data.
    EXPECT_EQ(ReadBox(wave, Join(box, Zeros(200))), status);
    EXPECT_EQ(wave.GetFormat().GetDataFormat(), format);
  }
}

TEST(Wave, OnlyItsMembersAreWritten) {
  CFormatAtom format;
  ExpectRoundTrip(format, kFormat);
  CEndianAtom endian;
  ExpectRoundTrip(endian, kLittleEndian);

  CWaveAtom wave;
  ASSERT_EQ(ReadBox(wave, Box("wave", kFormat, kEsds)), Status::kOk);
  EXPECT_EQ(wave.UpdateSize(), Status::kOk);
  // Just the 8-byte header is counted, although two children were read.
  EXPECT_EQ(wave.GetSize(), 8u);
  CMP4BaseStream stream;
  stream.AllocateWriteBuffer(100);
  EXPECT_EQ(wave.Write(stream), Status::kNotSupported);
}

}  // namespace
