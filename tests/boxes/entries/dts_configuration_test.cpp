/*
 * Checks the `ddts` box both when it is read from bytes and when its fields are derived from a DTS
 * core frame.
 */
#include "boxes/entries/dts_configuration.h"

#include "support/box_testing.h"

namespace {

TEST(DtsConfiguration, ReadsAndWritesItsFields) {
  // The seven values fill exactly 32 bits, with the core size of 2012 in 14 of them.
  const Bytes layout = Bits().U(2, 1).U(5, 2).U(1, 1).U(6, 31).U(14, 2012).U(1, 0).U(3, 3).Done();
  const Bytes payload = Join(U32s(48000, 1536000, 1509000), U8(24), layout, U16(0x000F), U8(0));
  CDTSSpecificBoxAtom box;
  ExpectRoundTrip(box, Box("ddts", payload));
  EXPECT_EQ(box.GetFields().dts_sampling_frequency, 48000U);
  EXPECT_EQ(box.GetFields().avg_bitrate, 1509000U);
  EXPECT_EQ(box.GetFields().core_size, 2012);
  EXPECT_EQ(box.GetFields().channel_layout, 0x000F);
  // Reading fills the fields but leaves the sampling rate at 0; `FillFromFrame` is what describes
  // the audio.
  EXPECT_EQ(box.GetSamplingRate(), 0U);

  EXPECT_EQ(ReadBox(box, Box("ddts", First(payload, 16))), Status::kMalformed);
  // The short payload is kept even though the read failed.
  EXPECT_EQ(box.GetDecoderSpecificInfo().size(), 16U);
}

TEST(DtsConfiguration, IsFilledFromACoreFrame) {
  // 2012 bytes for 512 samples of 5.1 channels at 48 kHz, 24 bits and 1536 kbit/s.
  const Bytes frame = Join(Hex("7ffe8001 fc3c7db2 77000d3b 80"), Zeros(1999));
  CDTSSpecificBoxAtom box;
  ASSERT_EQ(box.FillFromFrame(frame), Status::kOk);
  EXPECT_EQ(box.GetChannelCount(), 6U);
  EXPECT_EQ(WriteBox(box), Box("ddts", U32s(48000, 1536000, 1536000), Hex("18 03 247dc4 000f 00")));

  EXPECT_EQ(box.FillFromFrame({}), Status::kMissing);
  // Data of the right length but without the sync word is malformed, whereas no data at all is
  // missing.
  EXPECT_EQ(box.FillFromFrame(Zeros(2012)), Status::kMalformed);
}

}  // namespace
