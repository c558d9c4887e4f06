/*
 * Checks what the AC-3 and E-AC-3 configuration boxes tell about rate and channels. Their payloads
 * are packed bit fields: the AC-3 cases are given as bytes, while the E-AC-3 ones are put together
 * by AddSubstream, which returns its writer so that calls can be nested.
 */
#include "boxes/entries/ac3_configuration.h"

#include "support/box_testing.h"

namespace {

// 48 kHz, 5.1 channels.
Bits& AddSubstream(Bits& bits, uint32_t chan_loc) {
  // These fields take 19 bits. With a channel location 13 more follow, and without one 5, so a
  // substream fills 4 or 3 whole bytes and the next one starts on a byte boundary.
  bits.U(2, 0).U(5, 16).U(5, 0).U(3, 7).U(1, 1).U(3, 0);
  return chan_loc != 0 ? bits.U(4, 1).U(9, chan_loc) : bits.U(4, 0).U(1, 0);
}

TEST(Ac3Configuration, GivesRateAndChannels) {
  const std::tuple<const char*, uint32_t, uint32_t> cases[] = {
      {"10 3d 40", 48000, 6},
      {"50 11 00", 44100, 2},
      {"d0 08 00", 0, 1},
      // bsid 9 and 10 halve and quarter the rate of fscod; bsid 6 keeps it.
      {"12 3d 40", 24000, 6},
      {"14 3d 40", 12000, 6},
      {"52 11 00", 22050, 2},
      {"54 11 00", 11025, 2},
      {"0c 3d 40", 48000, 6}};
  for (const auto& [payload, rate, channels] : cases) {
    CAC3SpecificBoxAtom box;
    ExpectRoundTrip(box, Box("dac3", Hex(payload)));
    EXPECT_EQ(box.GetSamplingRate(), rate);
    EXPECT_EQ(box.GetChannelCount(), channels);
  }
}

TEST(Ac3Configuration, KeepsAPayloadThatIsTooShort) {
  CAC3SpecificBoxAtom box;
  EXPECT_EQ(ReadBox(box, Box("dac3", Hex("10 3d"))), Status::kMalformed);
  // The bytes stay available even though the read fails, but no channel count is derived from
  // them.
  EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()), Hex("10 3d"));
  EXPECT_EQ(box.GetChannelCount(), 0U);
}

// The main substream has 6 channels, and each bit of the location adds one or two: 0x004 gives 7
// and 0x002 gives 8. All nine bits add 14, giving 20. The second substream carries a location as
// well, but does not change the count.
TEST(Ec3Configuration, AddsTheChannelsOfDependentSubstreams) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 6}, {0x002, 8}, {0x004, 7}, {0x010, 8}, {0x1FF, 20}};
  for (const auto& [chan_loc, channels] : cases) {
    Bits bits;
    AddSubstream(AddSubstream(bits.U(13, 640).U(3, 1), chan_loc), 0x001);
    CEC3SpecificBoxAtom box;
    ExpectRoundTrip(box, Box("dec3", bits.Done()));
    EXPECT_EQ(box.GetChannelCount(), channels) << chan_loc;
    EXPECT_EQ(box.GetSamplingRate(), 48000U);
    EXPECT_EQ(box.GetDataRate(), 640U);
    EXPECT_EQ(box.GetSubstreams().at(1).chan_loc, 0x001);
  }
}

TEST(Ec3Configuration, FailsWithoutAnAnnouncedSubstream) {
  Bits bits;
  // The 3-bit field holds the number of substreams less one, so 1 announces two, and only one
  // follows.
  AddSubstream(bits.U(13, 640).U(3, 1), 0);
  CEC3SpecificBoxAtom box;
  EXPECT_EQ(ReadBox(box, Box("dec3", bits.Done())), Status::kMalformed);
}

}  // namespace
