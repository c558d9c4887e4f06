/*
 * Checks the LOAS parser on an encoded stream and on frames put together from bits.
 * FrameWithConfig and Version0 write the common start, each test appends the fields it is about,
 * and ParsePadded adds zeros so that a short tail is not taken for truncation. A header object
 * carries state: a frame may reuse the stream configuration that an earlier Parse left in it.
 */
#include "spl/aac/loas_header.h"

#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_AAC {
namespace {

// Object type 2 in five bits, rate index 6 and two channels in four each, then three clear flags.
constexpr uint16_t kLcStereo24kHz = 0x1310;

// The clear flag says that a configuration follows. The length of 400 bytes is more than these
// tests supply, which the parser accepts.
Bits FrameWithConfig() { return Bits().U(11, 0x2B7).U(13, 400).Flag(false); }

// Up to the frameLengthType of the first stream.
Bits Version0(bool same_framing, int more_sub_frames, int more_layers) {
  Bits bits = FrameWithConfig().U(1, 0).Flag(same_framing).U(6, more_sub_frames).U(4, 0);
  return bits.U(3, more_layers).U(16, kLcStereo24kHz);
}

LOASAudioSyncStreamHdr ParsePadded(const Bits& bits) {
  return ParsedAs<LOASAudioSyncStreamHdr>(Join(bits.Done(), Zeros(16)));
}

TEST(Loas, WalksAnEncodedStream) {
  const Bytes stream =
      LoadFile(MakeMedia("stereo.latm", TestAudio(44100, 0.1) + "-ac 2 -c:a aac -f latm"));
  EXPECT_EQ(ExpectTruncatedUntilValid<LOASAudioSyncStreamHdr>(stream), 16u);
  const auto first = ParsedAs<LOASAudioSyncStreamHdr>(stream);
  ASSERT_EQ(first.stream_mux_config.streams.size(), 1u);
  EXPECT_EQ(first.stream_mux_config.streams[0].config.sample_rate, 44100u);
  EXPECT_EQ(first.stream_mux_config.streams[0].config.channels, 2);

  // The second frame relies on the configuration of the first.
  const ByteView second = ByteView(stream).subspan(3 + first.audio_mux_length_bytes);
  EXPECT_TRUE(IsRejected(ParsedAs<LOASAudioSyncStreamHdr>(second)));
  // Starting from a copy of the first header supplies the configuration that the second frame
  // leaves out.
  LOASAudioSyncStreamHdr header = first;
  ASSERT_TRUE(header.Parse(second));
  EXPECT_FALSE(header.Differs(first));
  const uint64_t payload = header.sub_frames.at(0).payload_bytes.value();
  // A payload length is written as bytes of 255 and a smaller last one: 300 takes 255 and 45, so
  // the frame has 1 + 2 + 300 bytes. The leading 1 is the flag bit with its padding.
  EXPECT_EQ(header.audio_mux_length_bytes, 1 + (payload / 255 + 1) + payload);
}

TEST(Loas, ReadsVersion1ByItsStatedLengths) {
  const auto parse = [](int asc_len) {
    Bits bits = FrameWithConfig().U(2, 0b10).U(2, 0).U(8, 0xFF).U(1, 1).U(6, 0).U(4, 0).U(3, 0);
    bits.U(2, 0).U(8, asc_len).U(16, kLcStereo24kHz).U(11, 0x2B7).U(5, 5).U(1, 1).U(4, 3).U(5, 31);
    bits.U(3, 0).U(8, 0xFF).Flag(true).U(2, 1).U(16, 0xFFFF).Flag(true).U(8, 0xAA);
    return ParsePadded(bits.U(8, 77));
  };
  // 42 bits are the 16 of the plain configuration, 21 of SBR extension and 5 of filling, which the
  // parser must pass over. 15 is too short for the configuration itself, and 255 reaches beyond
  // the data.
  const LOASAudioSyncStreamHdr header = parse(42);
  ASSERT_TRUE(header.IsValid());
  EXPECT_EQ(header.stream_mux_config.streams[0].config.sample_rate, 48000u);
  EXPECT_EQ(header.sub_frames[0].payload_bytes, 77u);
  EXPECT_TRUE(IsRejected(parse(15)));
  EXPECT_TRUE(parse(255).IsTruncated());
}

TEST(Loas, PassesOverThePayloadBetweenSubFrames) {
  Bits bits = Version0(true, 1, 1).U(3, 0).U(8, 0xFF);
  bits.Flag(true).U(3, 1).U(9, 2).U(2, 0);  // A second layer of 22 bytes a frame.
  // The first payload has 255 + 1 = 256 bytes, and the second layer adds 2 + 20 = 22. Skipping
  // exactly 278 bytes leads to the 9; a wrong distance would find 0xEE or padding.
  bits.U(8, 255).U(8, 1);
  for (int i = 0; i < 256 + 22; ++i) bits.U(8, 0xEE);
  const LOASAudioSyncStreamHdr header = ParsePadded(bits.U(8, 9));
  ASSERT_EQ(header.sub_frames.size(), 2u);
  EXPECT_EQ(header.sub_frames[1].slots.at(0).mux_slot_length_bytes, 9u);
  EXPECT_EQ(header.stream_mux_config.streams.at(1).config.sample_rate, 24000u);
}

TEST(Loas, ReadsChunksOfExistingStreamsOnly) {
  const auto parse = [](int stream) {
    // Without common framing, each chunk names its stream. One layer exists, so index 0 is valid
    // and 1 is not.
    return ParsePadded(
        Version0(false, 0, 0).U(11, 0xFF).U(2, 0).U(4, 0).U(4, stream).U(8, 5).U(1, 1));
  };
  EXPECT_TRUE(parse(0).sub_frames.at(0).slots.at(0).au_end_flag);
  EXPECT_TRUE(IsRejected(parse(1)));
}

TEST(Loas, RejectsWhatItCannotFollow) {
  EXPECT_TRUE(IsRejected(ParsePadded(FrameWithConfig().U(2, 0b11))));  // audioMuxVersionA
  EXPECT_TRUE(IsRejected(ParsePadded(Version0(true, 0, 0).U(3, 2))));  // A reserved length type.
  EXPECT_TRUE(IsRejected(ParsePadded(Version0(true, 1, 0).U(3, 4))));  // A CELP payload to skip.
  // The ones keep announcing a further byte of the length of other data, so reading goes on until
  // the bytes run out.
  EXPECT_TRUE(ParsedAs<LOASAudioSyncStreamHdr>(
                  Join(Version0(true, 0, 0).U(11, 0).U(5, 31).Done(), Bytes(40, 0xFF)))
                  .IsTruncated());
}

}  // namespace
}  // namespace SPL_AAC
