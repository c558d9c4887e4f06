/*
 * Checks the ADTS header parser on an encoded stream, walked from frame to frame by the parsed
 * lengths, and on headers of seven bytes that Adts builds with one field at a time out of the
 * ordinary.
 */
#include "spl/aac/adts_header.h"

#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_AAC {
namespace {

Bytes Adts(int frequency_index, int channels, int length, int more_blocks = 0) {
  Bits bits = Bits().U(16, 0xFFF1).U(2, 1).U(4, frequency_index).U(1, 0).U(3, channels).U(4, 0);
  return bits.U(13, length).U(11, 0x7FF).U(2, more_blocks).Done();
}

TEST(Adts, WalksAnEncodedStream) {
  const Bytes stream = LoadFile(MakeMedia("surround.aac", TestAudio(32000, 0.2) + "-ac 6"));
  EXPECT_EQ(ExpectTruncatedUntilValid<AACHdr>(stream), 7u);
  for (ByteView rest = stream; !rest.empty();) {
    const auto header = ParsedAs<AACHdr>(rest);
    ASSERT_TRUE(header.IsValid());
    EXPECT_EQ(header.profile, 1);
    EXPECT_EQ(header.sample_rate, 32000u);
    EXPECT_EQ(header.channel_count, 6u);
    // The walk ends because a valid header has a length above zero; a length of 0 is rejected
    // below.
    rest = rest.subspan(header.aac_frame_length);
  }
}

TEST(Adts, DerivesDurationAndChannels) {
  const auto stereo = ParsedAs<AACHdr>(Hex("ff f1 50 80 02 1f fc"));
  // 1024 samples at 44,100 Hz last 232,199.5 units, rounded down. Four blocks multiply the rounded
  // figure, giving 928,796. Channel configuration 7 means eight channels, and frame length alone
  // makes no difference to Differs.
  EXPECT_EQ(stereo.frame_duration_100ns, 232199u);
  const auto eight = ParsedAs<AACHdr>(Adts(4, 7, 16, 3));
  EXPECT_EQ(eight.frame_duration_100ns, 4 * 232199u);
  EXPECT_EQ(eight.channel_count, 8u);
  EXPECT_TRUE(stereo.Differs(eight));
  EXPECT_FALSE(stereo.Differs(ParsedAs<AACHdr>(Adts(4, 2, 99))));
}

TEST(Adts, RejectsImpossibleFrames) {
  // The limit is 6144 bits, or 768 bytes, per channel. Configuration 0 leaves the channel count
  // open, so even the longest 13-bit length passes.
  EXPECT_TRUE(ParsedAs<AACHdr>(Adts(4, 1, 768)).IsValid());
  EXPECT_TRUE(ParsedAs<AACHdr>(Adts(4, 0, 8191)).IsValid());
  for (const Bytes& bytes : {Adts(4, 1, 769), Adts(4, 2, 0), Adts(12, 2, 16), Hex("ff e1"),
                             Hex("ff f3 50 80 02 1f fc")}) {
    EXPECT_TRUE(IsRejected(ParsedAs<AACHdr>(bytes))) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace SPL_AAC
