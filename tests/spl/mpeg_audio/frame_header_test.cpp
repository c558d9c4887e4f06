/*
 * Checks MPEG audio frame headers, four bytes that fix a frame's length and duration. Encoded
 * streams of several versions and layers are walked frame by frame, and single headers cover
 * rounding, padding and refused codes.
 */
#include "spl/mpeg_audio/frame_header.h"

#include "spl/mpeg_audio/scanner.h"
#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_AES {
namespace {

TEST(MpegAudio, WalksEncodedStreams) {
  const struct {
    std::string options;
    uint32_t sample_rate, bit_rate;
    Version version;
    Layer layer;
    Mode mode;
  } cases[] = {
      {"-c:a mp2 -ac 2", 44100, 192000, Version::kMpeg1, Layer::kLayer2, Mode::kStereo},
      {"-c:a mp2", 24000, 64000, Version::kMpeg2, Layer::kLayer2, Mode::kSingleChannel},
      {"-c:a mp3", 44100, 112000, Version::kMpeg1, Layer::kLayer3, Mode::kSingleChannel},
      {"-c:a mp3", 11025, 24000, Version::kMpeg25, Layer::kLayer3, Mode::kSingleChannel},
  };
  for (const auto& test : cases) {
    const std::string options =
        test.options + " -f data -map 0 -b:a " + std::to_string(test.bit_rate);
    SCOPED_TRACE(options);
    const Bytes stream =
        LoadFile(MakeMedia("frames.mpa", TestAudio(test.sample_rate, 0.3) + options));
    EXPECT_EQ(ExpectTruncatedUntilValid<AESHdr>(stream), 4u);
    const auto first = ParsedAs<AESHdr>(stream);
    EXPECT_EQ(std::tie(first.sample_rate, first.bit_rate, first.version, first.layer, first.mode),
              std::tie(test.sample_rate, test.bit_rate, test.version, test.layer, test.mode));
    for (ByteView rest = stream; !rest.empty();) {
      const auto header = ParsedAs<AESHdr>(rest);
      // Asserted, since after a wrong length the next step would land astray or past the end.
      ASSERT_FALSE(header.Differs(first));
      rest = rest.subspan(header.frame_length);
    }
  }
}

TEST(MpegAudio, DerivesLengthAndDuration) {
  // Lengths round down: 144 * 128000 / 44100 gives 417, and the padding bit in 0x92 makes it 418.
  // Layer 1 counts in slots of four bytes, so 12 * 256000 / 22050 becomes 139, plus 1, times 4 =
  // 560. A duration is samples over rate: 384 / 32000 s is 120000.
  const struct {
    const char* header;
    uint32_t length;
    uint64_t duration;
  } cases[] = {
      {"ff fb 90 64", 417, 261224}, {"ff fb 92 64", 418, 261224}, {"ff f3 80 00", 208, 261224},
      {"ff f5 84 00", 384, 480000}, {"ff ff e8 00", 672, 120000}, {"ff f7 e2 00", 560, 174149},
  };
  for (const auto& test : cases) {
    const auto header = ParsedAs<AESHdr>(Hex(test.header));
    EXPECT_EQ(header.frame_length, test.length) << test.header;
    EXPECT_EQ(header.frame_duration_100ns, test.duration) << test.header;
  }
}

TEST(MpegAudio, RejectsReservedValuesAndTheFreeFormat) {
  // In turn: a broken sync word, a reserved version and layer, a free and a forbidden bit rate,
  // and a reserved sample rate.
  for (const char* header :
       {"ff db 90 64", "ff eb 90 64", "ff f9 90 64", "ff fb 02 64", "ff fb f0 64", "ff fb 9c 64"}) {
    EXPECT_TRUE(IsRejected(ParsedAs<AESHdr>(Hex(header)))) << header;
  }
}

TEST(MpegAudio, FindsTheSyncWord) {
  // 0xdf lacks one of the three upper bits that the sync word needs, so the search goes on to ff
  // e0.
  const Bytes bytes = Hex("00 ff df ff e0");
  AESParser scanner;
  scanner.SetData(bytes);
  EXPECT_EQ(scanner.FindNext(), &bytes[3]);
}

}  // namespace
}  // namespace SPL_AES
