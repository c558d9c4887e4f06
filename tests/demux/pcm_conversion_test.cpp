#include "demux/pcm_conversion.h"

#include <gmock/gmock.h>

#include "support/byte_builder.h"

namespace {

// The bytes of one sample after conversion, or unchanged where nothing converts them. A
// configuration of four bytes is the big-endian word of format flags; any other is not.
TEST(PcmConversion, FollowsTheBitsPerSampleAndTheFormatFlags) {
  const Bytes big_endian = Hex("00000002"), little_endian = Hex("00000000");
  const Bytes signed_8 = Hex("00000004");
  const struct {
    uint32_t bits_per_sample;
    Bytes config, samples, converted;
  } cases[] = {
      {16, {}, Hex("0102 0304 05"), Hex("0201 0403 05")},
      {16, big_endian, Hex("0102"), Hex("0201")},
      {16, little_endian, Hex("0102"), Hex("0102")},
      {16, Hex("0000000000"), Hex("0102"), Hex("0201")},
      {8, {}, Hex("00 7f 80"), Hex("00 7f 80")},
      {8, signed_8, Hex("00 7f 80"), Hex("80 ff 00")},
      {20, {}, Hex("010203 0405"), Hex("030201 0405")},
      {24, big_endian, Hex("010203 040506"), Hex("030201 060504")},
      {32, {}, Hex("01020304"), Hex("04030201")},
      {64, {}, Hex("0102030405060708 09"), Hex("0807060504030201 09")},
      {12, {}, Hex("0102 03"), Hex("0102 03")},
  };
  for (const auto& [bits_per_sample, config, samples, converted] : cases) {
    Bytes bytes = samples;
    if (const PcmConverter convert = mp4dmux_select_pcm_converter(bits_per_sample, config)) {
      convert(bytes);
    }
    EXPECT_EQ(bytes, converted) << bits_per_sample << " bits, " << config.size() << " bytes";
  }
}

}  // namespace
